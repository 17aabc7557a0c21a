// The system service's decisions, as a child's day brings them: logons of guarded and other
// accounts, a guard killed, hung or ended with the password, the reset, logoffs, and the service
// starting with sessions open.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "guardian/ServiceGuard.h"
#include "fakes/FakeCalendar.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeRecordWriter.h"
#include "fakes/FakeRegistry.h"
#include "service/GuardService.h"
#include "service/GuardedAccounts.h"
#include "settings/StoreNames.h"

namespace {

using namespace std::chrono_literals;
using winapi::ServiceRequestKind;

// Drives the guard service through scripted days on fake time, then checks which guards it started
// and ended and what it recorded. Day joins the service to fakes; a script changes sessions, exits
// and the clock, and the service's calls to FakeGuardProcesses collect in a log that is compared
// whole. The channel tests take the other side and give guardian's functions a scripted service,
// while the last tests read the guarded accounts from a fake registry. Time moves only in
// Day::Pass, so a script has to call it for anything due later to happen.
constexpr wchar_t kChild[] = L"S-1-5-21-1-2-3-1001";
constexpr wchar_t kParent[] = L"S-1-5-21-1-2-3-500";
// Has to differ from winapi::kSecondCopyExit, after which the service waits before it starts a
// guard again.
constexpr std::uint32_t kKilledExit = 1;

class FakeGuardProcesses final : public winapi::GuardProcesses {
 public:
  std::map<std::uint32_t, std::wstring> users;  // session → logged-on user
  // Sessions where StartGuard fails. The attempt is logged all the same, so a failed start and its
  // retry both show as a start.
  std::set<std::uint32_t> startFails;
  std::vector<std::string> log;
  std::map<std::uint32_t, std::uint32_t> running;  // session → process id
  std::uint32_t nextProcessId = 100;

  std::vector<winapi::LoggedOnSession> LoggedOnSessions() override {
    std::vector<winapi::LoggedOnSession> sessions;
    for (const auto& [id, sid] : users)
      sessions.push_back({id, sid});
    return sessions;
  }
  // An unknown session gives an empty SID, not an error.
  std::wstring UserSidOf(std::uint32_t session) override {
    const auto found = users.find(session);
    return found == users.end() ? L"" : found->second;
  }
  std::optional<std::uint32_t> StartGuard(std::uint32_t session) override {
    log.push_back("start " + std::to_string(session));
    if (startFails.contains(session))
      return std::nullopt;
    // Counts up before use, so the first guard is 101 and each successful start gets a new id.
    running[session] = ++nextProcessId;
    return nextProcessId;
  }
  // Leaves running as it is: the guard counts as alive until a script reports its end with
  // Day::Exit.
  void EndGuard(std::uint32_t session) override { log.push_back("end " + std::to_string(session)); }
};

// The service with a clock of its own, the guarded accounts as the parent stored them, and the
// parent's record kept in memory.
struct Day {
  // Attached in the body because recorder is declared after service and is not yet built while
  // service is being initialized.
  explicit Day(bool safeModeBoot = false) { service.AttachRecorder(&recorder, safeModeBoot); }

  FakeGuardProcesses processes;
  std::vector<std::wstring> guarded{kChild};
  service::Clock::time_point now{};
  // Both lambdas read the members at each call, so a script can change guarded or now midway and
  // the service sees it the next time it asks.
  service::GuardService service{processes, [this] { return guarded; }, [this] { return now; }};
  fakes::FakeRecordWriter record;
  fakes::FakeCalendar calendar{0};
  fakes::FakeClock clock;
  record::Recorder recorder{record, calendar, clock};

  // What the record holds, as the event log shows it.
  std::vector<std::wstring> Recorded() const {
    std::vector<std::wstring> messages;
    for (const auto& entry : record.entries)
      messages.push_back(entry.message);
    return messages;
  }

  void Pass(std::chrono::milliseconds time) {
    // The host ticks at least once a second and whenever the logic asks for it sooner.
    while (time > 0ms) {
      // The step is at least 1 ms, so the loop ends even if Tick asks for zero, and at most what
      // is left: with 200 ms to go and Tick asking for 1000 ms, it is 200 ms.
      const auto step = std::min(time, std::max(service.Tick(), 1ms));
      now += step;
      time -= step;
    }
    // The loop ticks before each step, so without this last tick whatever falls due exactly at the
    // end would wait for the next call.
    service.Tick();
  }
  void LogOn(std::uint32_t session, const wchar_t* sid) {
    // Set first, so that a lookup of the SID during SessionChanged already finds the user.
    processes.users[session] = sid;
    service.SessionChanged(winapi::SessionChange::Logon, session);
  }
  void LogOff(std::uint32_t session) {
    processes.users.erase(session);
    service.SessionChanged(winapi::SessionChange::Logoff, session);
  }
  // Throws std::out_of_range when the session has no running guard, so a wrong script fails here
  // instead of asking with a made-up id.
  std::uint32_t Guard(std::uint32_t session) { return processes.running.at(session); }
  void Exit(std::uint32_t session, std::uint32_t code) {
    // Removed first, because GuardExited may start a new guard within the call and erasing
    // afterwards would drop the new guard's id.
    processes.running.erase(session);
    service.GuardExited(session, code);
  }
  std::uint32_t Ask(ServiceRequestKind kind, std::uint32_t processId, std::uint32_t session) {
    const auto reply = service.Answer({static_cast<std::uint32_t>(kind), processId, session});
    EXPECT_EQ(reply.answer, winapi::kServiceAnswer);
    return reply.value;
  }
  // The guard's sign of life every second for `time`.
  void AliveFor(std::uint32_t session, std::chrono::milliseconds time) {
    // A sign opens each second, so the last one is a second old on return: for 3000 ms they come
    // at 0, 1000 and 2000 ms.
    for (auto t = 0ms; t < time; t += 1000ms) {
      Ask(ServiceRequestKind::Alive, Guard(session), session);
      Pass(1000ms);
    }
  }
};

// One day and its outcome. The expected list is the whole log in order; a "-" in it is pushed by
// the script itself, to show on which side of a moment a start or an end fell.
struct DayCase {
  const char* name;
  std::function<void(Day&)> script;
  std::vector<std::string> expected;
  // The guards started again against the parent's will, and nothing else.
  std::vector<std::wstring> recorded = {};
};

constexpr wchar_t kKilled[] = L"守护被终止后重新启动：会话 1：守护程序被结束";
constexpr wchar_t kHung[] = L"守护被终止后重新启动：会话 1：守护程序无响应，已结束";

class ServiceDecisionTest : public testing::TestWithParam<DayCase> {};

TEST_P(ServiceDecisionTest, StartsAndEndsGuardsAsTheDayGoes) {
  Day day;
  GetParam().script(day);
  EXPECT_EQ(day.processes.log, GetParam().expected);
  EXPECT_EQ(day.Recorded(), GetParam().recorded);
}

const DayCase kDayCases[] = {
    {"ServiceStart_GuardsOnlyTheGuardedAccountsSessions",
     [](Day& d) {
       // Set directly, without a logon event: these sessions were open before the service started.
       d.processes.users = {{1, kParent}, {2, kChild}};
       d.service.Started();
     },
     {"start 2"}},
    {"ServiceStart_NobodyLoggedOn_StartsNothing", [](Day& d) { d.service.Started(); }, {}},
    {"Logon_GuardedAccount_StartsAtOnce_OtherAccountNot",
     [](Day& d) {
       d.service.Started();
       d.LogOn(3, kParent);
       d.LogOn(4, kChild);
     },
     {"start 4"}},
    {"Logon_AccountCaseOfSidDiffers_StillGuarded",
     [](Day& d) {
       d.guarded = {L"s-1-5-21-1-2-3-1001"};
       d.LogOn(1, kChild);
     },
     {"start 1"}},
    {"Logon_NoAccountsStored_StartsNothing",
     [](Day& d) {
       d.guarded.clear();
       d.LogOn(1, kChild);
     },
     {}},
    {"KilledThreeTimes_StartedAgainAtOnceEachTime",
     [](Day& d) {
       d.LogOn(1, kChild);
       // No time passes after the last Exit, so the restart has to happen within that call. One
       // logon and three kills make four starts and three records.
       for (int i = 0; i < 3; ++i) {
         d.AliveFor(1, 2000ms);
         d.Exit(1, kKilledExit);
       }
     },
     {"start 1", "start 1", "start 1", "start 1"},
     {kKilled, kKilled, kKilled}},
    {"EndedWithThePassword_NotStartedAgain_UntilTheNextLogon",
     [](Day& d) {
       d.LogOn(1, kChild);
       // Carries the running guard's own id, which is what makes the exit below count as wanted:
       // no start in the next minute and nothing recorded.
       d.Ask(ServiceRequestKind::EndedByPassword, d.Guard(1), 1);
       d.Exit(1, 0);
       d.Pass(60s);
       d.LogOff(1);
       d.LogOn(1, kChild);
     },
     {"start 1", "start 1"}},
    {"PasswordEndOfACopyStartedByHand_ChangesNothing",
     [](Day& d) {
       d.LogOn(1, kChild);
       // Guard ids begin at 101 here, so 9999 is not this session's guard, and the exit that
       // follows still counts as a kill.
       d.Ask(ServiceRequestKind::EndedByPassword, 9999, 1);
       d.Exit(1, kKilledExit);
     },
     {"start 1", "start 1"},
     {kKilled}},
    {"Hung_AfterFiveSecondsWithoutASign_EndedThenStartedAgain",
     [](Day& d) {
       d.LogOn(1, kChild);
       d.AliveFor(1, 3000ms);  // the last sign a second ago
       // With the last sign 1 s old, 3900 ms make 4.9 s of silence and the 200 ms after the mark
       // make 5.1 s, so the end has to fall between the two.
       d.Pass(3900ms);
       d.processes.log.push_back("-");
       d.Pass(200ms);
       d.Exit(1, winapi::kEndedAsHungExit);
     },
     {"start 1", "-", "end 1", "start 1"},
     {kHung}},
    {"SlowFirstStart_GivenLongerThanAHang_ThenEnded",
     [](Day& d) {
       d.LogOn(1, kChild);
       // No sign has come since the start, so the longer limit applies: nothing at 29 s, ended by
       // 31 s.
       d.Pass(29s);
       d.processes.log.push_back("-");
       d.Pass(2s);
     },
     {"start 1", "-", "end 1"}},
    {"AliveAllAlong_NeverEnded",
     [](Day& d) {
       d.LogOn(1, kChild);
       d.AliveFor(1, 60s);
     },
     {"start 1"}},
    {"Logoff_EndsTheGuard_AndItsEndStartsNothing",
     [](Day& d) {
       d.LogOn(1, kChild);
       // The service ends the guard at the logoff. The kill code reported next must neither start
       // another guard nor reach the record.
       d.LogOff(1);
       d.Exit(1, kKilledExit);
       d.Pass(10s);
     },
     {"start 1", "end 1"}},
    {"SecondCopyGuardsAlready_TriedAgainAfterAMoment_NotInALoop",
     [](Day& d) {
       d.LogOn(1, kChild);
       // Not a kill, so nothing is recorded, and the retry waits: none after 1.9 s, one by 2.1 s.
       d.Exit(1, winapi::kSecondCopyExit);
       d.Pass(1900ms);
       d.processes.log.push_back("-");
       d.Pass(200ms);
     },
     {"start 1", "-", "start 1"}},
    {"StartFails_TriedAgainASecondLater",
     [](Day& d) {
       // The first start in the log is the failed one; the second is the retry, due between 0.9 s
       // and 1.1 s.
       d.processes.startFails = {1};
       d.LogOn(1, kChild);
       d.Pass(900ms);
       d.processes.startFails.clear();
       d.processes.log.push_back("-");
       d.Pass(200ms);
     },
     {"start 1", "-", "start 1"}},
    {"Reset_GuardAskedToEnd_NotStartedAgain",
     [](Day& d) {
       d.LogOn(1, kChild);
       // Asked by another process than the guard. The guard learns of it when its next Alive is
       // answered with 1, and its exit afterwards brings no restart.
       d.Ask(ServiceRequestKind::EndGuarding, 5000, 1);
       EXPECT_EQ(d.Ask(ServiceRequestKind::Alive, d.Guard(1), 1), 1u);
       d.Exit(1, 0);
       d.Pass(10s);
     },
     {"start 1"}},
    {"AccountsChangedBetweenLogons_TheNewListCounts",
     [](Day& d) {
       d.LogOn(1, kParent);
       d.LogOff(1);
       d.guarded = {kParent};
       d.LogOn(1, kParent);
     },
     {"start 1"}},
};

// googletest makes these names part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ServiceDecisionTest, testing::ValuesIn(kDayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A boot in Safe Mode is told once, when the service starts, whether or not anyone is logged on.
TEST(ServiceRecordTest, SafeModeBoot_RecordedOnceAtTheStart) {
  for (const bool safeMode : {false, true}) {
    SCOPED_TRACE(safeMode);
    Day day(safeMode);
    day.service.Started();
    // The logon and two seconds of ticks are occasions to repeat the entry; there must still be
    // just one.
    day.LogOn(1, kChild);
    day.Pass(2s);
    EXPECT_EQ(day.Recorded(),
              safeMode ? std::vector<std::wstring>{L"安全模式启动"} : std::vector<std::wstring>{});
  }
}

// A failure the service's error sink holds, from whatever thread, is in the record after the
// next tick, and only once.
TEST(ServiceRecordTest, ErrorsOfItsSink_RecordedAtTheNextTick) {
  Day day;
  record::PendingErrors errors;
  day.service.AttachRecorder(&day.recorder, false, &errors);
  // Joined before the check, so the record is empty because no tick has run yet and not because
  // the thread was still on its way.
  std::thread([&] { errors.Report("answering the pipe: failed (error 5)"); }).join();
  EXPECT_TRUE(day.Recorded().empty());
  day.Pass(2s);
  EXPECT_EQ(day.Recorded(),
            std::vector<std::wstring>{L"错误：answering the pipe: failed (error 5)"});
}

// The answer depends on who asks as well as on the session: 1 means guarded, 0 means free for the
// asker. Process 7000 is nobody's guard.
TEST(ServiceQueryTest, GuardedSessionIsGuardedForOthers_NotForItsOwnGuard) {
  Day day;
  day.LogOn(1, kChild);
  day.LogOn(2, kParent);
  const std::uint32_t guard = day.Guard(1);
  EXPECT_EQ(day.Ask(ServiceRequestKind::Query, 7000, 1), 1u);
  EXPECT_EQ(day.Ask(ServiceRequestKind::Query, guard, 1), 0u) << "its own guard's start";
  EXPECT_EQ(day.Ask(ServiceRequestKind::Query, 7000, 2), 0u);
  EXPECT_EQ(day.Ask(ServiceRequestKind::Query, 7000, 3), 0u) << "unknown session";
  EXPECT_EQ(day.Ask(ServiceRequestKind::Query, 7000, winapi::kAnySession), 1u);
  // Between a kill and the new start the session still counts as guarded.
  day.Exit(1, kKilledExit);
  EXPECT_EQ(day.Ask(ServiceRequestKind::Query, 7000, winapi::kAnySession), 1u);
}

TEST(ServiceQueryTest, AfterThePasswordAndTheGuardsEnd_NoSessionIsGuarded) {
  Day day;
  day.LogOn(1, kChild);
  // The password alone does not free the session; the answer stays 1 until the guard's exit is
  // reported.
  day.Ask(ServiceRequestKind::EndedByPassword, day.Guard(1), 1);
  EXPECT_EQ(day.Ask(ServiceRequestKind::Query, 7000, winapi::kAnySession), 1u)
      << "its guard still runs";
  day.Exit(1, 0);
  EXPECT_EQ(day.Ask(ServiceRequestKind::Query, 7000, winapi::kAnySession), 0u);
}

TEST(ServiceQueryTest, UnknownRequest_GetsNoAnswerMark) {
  Day day;
  // Goes to Answer directly because Day::Ask expects the answer mark in each reply.
  EXPECT_EQ(day.service.Answer({77, 1, 1}).answer, 0u);
}

// The guard's and the reset's side, against a service that answers as told.
class ScriptedChannel final : public winapi::ServiceChannel {
 public:
  // Has to be set before the first Ask, since calling an empty std::function throws. std::nullopt
  // plays a service that gave no reply.
  std::function<std::optional<std::uint32_t>(const winapi::ServiceRequest&)> answer;
  std::vector<std::uint32_t> kinds;
  std::optional<std::uint32_t> Ask(const winapi::ServiceRequest& request) override {
    kinds.push_back(request.kind);
    return answer(request);
  }
};

TEST(ServiceGuardTest, NoService_NothingGuardsAndTheResetHasNothingToWaitFor) {
  ScriptedChannel channel;
  channel.answer = [](const auto&) { return std::nullopt; };
  EXPECT_FALSE(guardian::ServiceGuardsSession(channel, {1, 1}));
  // True means there is nothing left to wait for. The sleep callback fails the test, so the call
  // has to return without waiting.
  EXPECT_TRUE(guardian::EndServiceGuard(channel, {1, 1}, 5s, [](auto) { FAIL(); }));
}

TEST(ServiceGuardTest, Reset_WaitsUntilTheServiceSaysTheSessionIsFree_OrGivesUp) {
  // How many Queries are answered as guarded: none, three, or more than fit into the two seconds,
  // which has to end in false.
  for (const int guardedLooks : {0, 3, 1000}) {
    ScriptedChannel channel;
    int looks = 0;
    channel.answer = [&](const winapi::ServiceRequest& r) -> std::optional<std::uint32_t> {
      // Compared before counting: with 3, the first three Queries answer 1 and the fourth answers
      // 0.
      if (r.kind == static_cast<std::uint32_t>(ServiceRequestKind::Query))
        return looks++ < guardedLooks ? 1 : 0;
      return 0;
    };
    // Sleeps are only added up, so the test takes no real time and can check that they stay within
    // the limit.
    std::chrono::milliseconds slept{0};
    const bool ended =
        guardian::EndServiceGuard(channel, {1, 1}, 2s, [&](auto time) { slept += time; });
    EXPECT_EQ(ended, guardedLooks < 1000) << guardedLooks;
    EXPECT_LE(slept, 2s);
    EXPECT_EQ(channel.kinds.front(), static_cast<std::uint32_t>(ServiceRequestKind::EndGuarding));
  }
}

TEST(ServiceGuardTest, PasswordEnd_TriedAgainWhileThePipeIsBusy) {
  ScriptedChannel channel;
  int calls = 0;
  channel.answer = [&](const auto&) -> std::optional<std::uint32_t> {
    // Two calls without a reply, then one with. Exactly three calls also show that the retries
    // stop at the first reply.
    return ++calls < 3 ? std::nullopt : std::optional<std::uint32_t>(0);
  };
  guardian::TellEndedByPassword(channel, {1, 1});
  EXPECT_EQ(calls, 3);
}

}  // namespace

namespace {

using fakes::FakeRegistry;
using winapi::Hive;

struct StoreCase {
  const char* name;
  bool password;
  std::optional<winapi::RegistryValue> accounts;
  long openError;
  std::vector<std::wstring> expected;
};

class GuardedAccountsTest : public testing::TestWithParam<StoreCase> {};

// Accounts count only when a password is stored too and the list is a REG_MULTI_SZ. Otherwise the
// result is empty, and a store that cannot be opened raises nothing.
TEST_P(GuardedAccountsTest, ReadFromTheProtectedStore_NobodyWithoutAPassword) {
  const StoreCase& c = GetParam();
  FakeRegistry registry;
  auto& key = registry.Key(Hive::LocalMachine, settings::kProtectedKey);
  if (c.password)
    key[settings::kPasswordValue] = {winapi::kRegSz, fakes::StringData(L"pbkdf2-sha256$1$a$b")};
  if (c.accounts)
    key[settings::kGuardedAccountsValue] = *c.accounts;
  // Set after the store is filled, so in the unreadable case the empty result comes from the error
  // alone.
  registry.openError = c.openError;
  EXPECT_EQ(service::ReadGuardedAccounts(registry), c.expected);
}

const winapi::RegistryValue kTwoAccounts{winapi::kRegMultiSz,
                                         winapi::MultiStringData({kChild, kParent})};

INSTANTIATE_TEST_SUITE_P(
    Cases, GuardedAccountsTest,
    testing::Values(StoreCase{"Stored", true, kTwoAccounts, 0, {kChild, kParent}},
                    StoreCase{"NoPassword_Nobody", false, kTwoAccounts, 0, {}},
                    StoreCase{"NoneStored", true, std::nullopt, 0, {}},
                    StoreCase{"WrongType_Nobody",
                              true,
                              winapi::RegistryValue{winapi::kRegSz, fakes::StringData(kChild)},
                              0,
                              {}},
                    StoreCase{"StoreUnreadable_Nobody", true, kTwoAccounts, 5, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
