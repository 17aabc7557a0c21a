// What the guard writes to the parent's record, against the fakes: its start, the lessons with the
// minutes the meeting window was in front, the prompt's answers, the errors its sink collects from
// any thread, and the timetable or accounts changed outside the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fakes/FakeCalendar.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeRecordWriter.h"
#include "fakes/FakeRegistry.h"
#include "guardian/GuardEvents.h"
#include "guardian/LessonLog.h"
#include "record/PendingErrors.h"
#include "guardian/RecordTexts.h"
#include "record/RecordLine.h"
#include "record/Recorder.h"
#include "record/Utf8.h"
#include "settings/OutsideChanges.h"
#include "settings/Settings.h"
#include "settings/StoreNames.h"
#include "settings/USysParam.h"
#include "winapi/ErrorSink.h"

namespace {

using record::Kind;
using settings::Attempts;
using settings::UnlockAnswer;

// 8 * 60 = 480 minutes, the offset from UTC that the fake calendar is built with.
constexpr int kBeijing = 8 * 60;
// Units in one second on the scale of clock_.now, so each unit is 100 ns; a wait of 30 seconds is
// 300,000,000 of them.
constexpr std::uint64_t kSecond = 10'000'000;

// A line of the record as read back: its kind, number and detail.
struct Line {
  Kind kind;
  // What it counts depends on the kind: minutes for an ended lesson, the errors left over for the
  // line that sums them up. The default lets a case write just {Kind::SafeModeBoot} for number 1
  // and no detail.
  std::uint32_t number = 1;
  std::wstring detail;
  friend bool operator==(const Line&, const Line&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Line.
// The detail is wide text and goes to a narrow stream, hence the conversion to UTF-8.
void PrintTo(const Line& line, std::ostream* os) {
  *os << static_cast<int>(line.kind) << " x" << line.number << " " << record::ToUtf8(line.detail);
}

class RecordedTest : public testing::Test {
 protected:
  // Parses the written entries back in the order they were written, so comparing the result also
  // checks the order. An entry that does not parse fails the test and is left out, which makes the
  // vector shorter than the writer's list.
  std::vector<Line> Lines() {
    std::vector<Line> lines;
    for (const winapi::RecordEntry& entry : writer_.entries) {
      const auto parsed = record::ParseLine(entry.line);
      // EXPECT rather than ASSERT: a fatal assertion returns without a value and would not compile
      // in a function that returns a vector.
      EXPECT_TRUE(parsed.has_value()) << entry.line;
      if (parsed)
        lines.push_back({static_cast<Kind>(parsed->kind), parsed->number, parsed->detail});
    }
    return lines;
  }

  fakes::FakeRecordWriter writer_;
  fakes::FakeCalendar calendar_{kBeijing};
  fakes::FakeClock clock_;
  // Takes the three fakes above, so it must stay declared after them: members are constructed in
  // the order of declaration.
  record::Recorder recorder_{writer_, calendar_, clock_};
};

// --- the lessons ------------------------------------------------------------------------------

constexpr std::uint64_t kMinuteMs = 60'000;

// Ticks for a while, each as the guard sees things then; or, with `end`, the lesson ended.
struct LessonStep {
  std::uint64_t forMs = 0;
  bool inLesson = true;
  bool inFront = true;
  // When set, the step is a single call of End: the other fields are ignored and the time does not
  // move.
  const wchar_t* end = nullptr;
};

struct LessonCase {
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores; it must also be unique within the suite.
  const char* name;
  bool byTimetable;
  std::uint64_t tickMs;  // between two ticks
  std::vector<LessonStep> steps;
  std::vector<Line> lines;
};

class LessonLogTest : public RecordedTest, public testing::WithParamInterface<LessonCase> {};

// Plays the steps against one log, with the time running on from step to step, then compares the
// whole record. A line too many fails as surely as a missing one.
TEST_P(LessonLogTest, StartEndAndMinutesInFront) {
  const LessonCase& c = GetParam();
  guardian::LessonLog log(recorder_);
  std::uint64_t now = 1'000'000;
  for (const LessonStep& step : c.steps) {
    if (step.end != nullptr) {
      log.End(step.end);
      continue;
    }
    // The end is fixed once, and a tick landing on it belongs to the next step. Ten minutes at 200
    // ms are 3,000 ticks, the last one 200 ms before the end. A closing step of one tick's length,
    // such as {200, false}, therefore gives exactly one tick, the one that shows the lesson is
    // over.
    for (const std::uint64_t until = now + step.forMs; now < until; now += c.tickMs)
      log.Tick(step.inLesson, c.byTimetable, step.inFront, now);
  }
  EXPECT_EQ(Lines(), c.lines);
}

const Line kStarted{Kind::LessonStarted, 1, L""};
// An empty reason stands for a lesson that ended because a tick said it was over; the calls of End
// give their own text.
Line Ended(std::uint32_t minutes, const wchar_t* why = L"") {
  return {Kind::LessonEnded, minutes, why};
}

// Worked numbers: 100,000 ms in front is 1.67 minutes and is recorded as 2. With ticks half an
// hour apart, an hour in front still gives 0, because each gap counts only up to a limit. Between
// the two lessons the window stays in front for a minute, yet the counts are 3 and 1, so that
// minute belongs to neither. After the early end, further ticks outside the lesson add no second
// end line.
INSTANTIATE_TEST_SUITE_P(
    Cases, LessonLogTest,
    testing::Values(
        LessonCase{"InFrontTenMinutesOfFifteen",
                   true,
                   200,
                   {{10 * kMinuteMs, true, true}, {5 * kMinuteMs, true, false}, {200, false}},
                   {kStarted, Ended(10)}},
        LessonCase{"ToTheNearestMinute",
                   true,
                   200,
                   {{100'000, true, true}, {kMinuteMs, true, false}, {200, false}},
                   {kStarted, Ended(2)}},
        // Asleep in the middle: GetTickCount64 goes on, the child was not in class.
        LessonCase{"AGapBetweenTicks_CountsAsTheLongestGapAtMost",
                   true,
                   30 * kMinuteMs,
                   {{60 * kMinuteMs, true, true}, {30 * kMinuteMs, false}},
                   {kStarted, Ended(0)}},
        LessonCase{"TwoLessons_EachItsOwnCount_NoneBetween",
                   true,
                   1000,
                   {{3 * kMinuteMs, true, true},
                    {kMinuteMs, false, true},
                    {kMinuteMs, true, true},
                    {1000, false}},
                   {kStarted, Ended(3), kStarted, Ended(1)}},
        LessonCase{"EndedEarlyByThePassword_SaysSo",
                   true,
                   1000,
                   {{2 * kMinuteMs, true, true},
                    {0, true, true, guardian::kLessonEndedEarly},
                    {kMinuteMs, false, true}},
                   {kStarted, Ended(2, guardian::kLessonEndedEarly)}},
        LessonCase{"WithoutATimetable_TheGuardsRunIsTheLesson_EndedWithTheGuard",
                   false,
                   1000,
                   {{4 * kMinuteMs, true, true}, {0, true, true, guardian::kEndedBySession}},
                   {{Kind::LessonStarted, 1, guardian::kLessonWithoutTimetable},
                    Ended(4, guardian::kEndedBySession)}},
        LessonCase{"OutsideLessons_NothingRecorded_EndWithoutALesson_NoLine",
                   true,
                   1000,
                   {{5 * kMinuteMs, false, true}, {0, false, true, guardian::kEndedByPassword}},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the start --------------------------------------------------------------------------------

struct StartCase {
  const char* name;
  // Cases name only the fields they set; the rest keep their defaults, and an empty value is a
  // start by hand with nothing found.
  guardian::GuardStart start;
  std::vector<Line> lines;
};

class GuardStartTest : public RecordedTest, public testing::WithParamInterface<StartCase> {};

// A single call writes all the lines: how the guard was started comes first, then one line for
// each thing found.
TEST_P(GuardStartTest, StartedHowAndWhatWasFound) {
  guardian::RecordGuardStart(recorder_, GetParam().start);
  EXPECT_EQ(Lines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuardStartTest,
    testing::Values(
        StartCase{"ByHand", {}, {{Kind::GuardStarted, 1, guardian::kStartedByHand}}},
        StartCase{"ByTheServiceInSafeMode",
                  {.byService = true, .safeModeBoot = true},
                  {{Kind::GuardStarted, 1, guardian::kStartedByService}, {Kind::SafeModeBoot}}},
        StartCase{"NameHeldAndStoreDamaged_TwoSignsOfTampering",
                  {.oneCopyNameHeld = true, .storeDamaged = true},
                  {{Kind::GuardStarted, 1, guardian::kStartedByHand},
                   {Kind::Tampering, 1, guardian::kOneCopyNameHeld},
                   {Kind::Tampering, 1, guardian::kStoreDamaged}}},
        StartCase{"EarlierVersionTakenOver",
                  {.migrated = true},
                  {{Kind::GuardStarted, 1, guardian::kStartedByHand}, {Kind::Migrated}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the prompt -------------------------------------------------------------------------------

struct PromptCase {
  const char* name;
  UnlockAnswer answer;
  Attempts before;  // retryAfter in seconds from now, 0 for none
  // The state once the answer was handled, with retryAfter in seconds as in before. A wait that
  // begins with this answer shows as 0 before and a value here.
  Attempts after;
  std::vector<Line> lines;
};

class PromptRecordTest : public RecordedTest, public testing::WithParamInterface<PromptCase> {};

// The recorder gets the answer with the attempts on either side of it, so a wait can be told from
// the change between the two states.
TEST_P(PromptRecordTest, WrongEntriesAndTheWaitsTheyStart) {
  const PromptCase& c = GetParam();
  const std::uint64_t now = clock_.now;
  // Turns seconds from now into a point on the clock. Zero stays zero because it means no wait;
  // adding now would make it a wait ending this instant. The parameter is a copy, so the shared
  // case stays as it is.
  const auto at = [&](Attempts a) {
    if (a.retryAfter != 0)
      a.retryAfter = now + a.retryAfter * kSecond;
    return a;
  };
  guardian::RecordPasswordAnswer(recorder_, c.answer, at(c.before), at(c.after), now);
  EXPECT_EQ(Lines(), c.lines);
}

// The fifth wrong entry goes from no wait to 30 seconds and gives two lines, the second with the
// length in words; 60 seconds are written as one minute. A refused entry has the same state before
// and after and leaves no line.
INSTANTIATE_TEST_SUITE_P(
    Cases, PromptRecordTest,
    testing::Values(
        PromptCase{"Right_Nothing", UnlockAnswer::Unlocked, {2, 0}, {0, 0}, {}},
        PromptCase{"Wrong_NoWaitYet", UnlockAnswer::Wrong, {1, 0}, {2, 0}, {{Kind::WrongPassword}}},
        PromptCase{"FifthWrong_StartsTheFirstWait",
                   UnlockAnswer::Wrong,
                   {4, 0},
                   {5, 30},
                   {{Kind::WrongPassword}, {Kind::PasswordWait, 1, L"30 秒"}}},
        PromptCase{"WrongAfterAWait_StartsALongerOne",
                   UnlockAnswer::Wrong,
                   {5, 0},
                   {6, 60},
                   {{Kind::WrongPassword}, {Kind::PasswordWait, 1, L"1 分钟"}}},
        // Not looked at: the child's entry during a wait is no guess.
        PromptCase{"RefusedDuringAWait_Nothing", UnlockAnswer::Refused, {5, 20}, {5, 20}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the error sink ---------------------------------------------------------------------------

class PendingErrorsTest : public RecordedTest {
 protected:
  record::PendingErrors errors_;
};

TEST_F(PendingErrorsTest, ReportedFromAnotherThread_RecordedAtTheTick_Once) {
  // Joined at once, so the report is complete before the checks below and they cannot race with
  // it.
  std::thread([&] { errors_.Report("judging a key failed: out of memory"); }).join();
  // Reporting only stores the text; nothing reaches the writer until RecordTo is called.
  EXPECT_TRUE(writer_.entries.empty());
  errors_.RecordTo(recorder_);
  // The second call must add nothing: the first one has already taken the stored errors.
  errors_.RecordTo(recorder_);
  EXPECT_EQ(Lines(), (std::vector<Line>{{Kind::Error, 1, L"judging a key failed: out of memory"}}));
}

// Five reports more than the limit: the earliest are kept word for word, and the last five become
// one closing line with the number 5.
TEST_F(PendingErrorsTest, AFloodBetweenTwoTicks_TheRestCounted) {
  for (std::size_t i = 0; i < record::kMostPendingErrors + 5; ++i)
    errors_.Report("failure " + std::to_string(i));
  errors_.RecordTo(recorder_);
  const std::vector<Line> lines = Lines();
  // Fatal, because front and back below need a vector that is not empty.
  ASSERT_EQ(lines.size(), record::kMostPendingErrors + 1);
  EXPECT_EQ(lines.front(), (Line{Kind::Error, 1, L"failure 0"}));
  EXPECT_EQ(lines.back(), (Line{Kind::Error, 5, L"more errors"}));
}

// What the settings ignore on purpose reaches the sink the program set, with what was being done.
TEST_F(PendingErrorsTest, IgnoredOnPurpose_ReachesTheSinkWithWhatWasBeingDone) {
  fakes::FakeRegistry registry;
  settings::Settings settings(registry);
  // Makes writes to the fake registry fail with code 5, which is looked for in the detail below.
  // It stays set, so the second save runs under the same condition.
  registry.setError = 5;
  {
    // The sink is in force only while this object lives, so the inner braces decide which of the
    // two saves can report to errors_.
    const winapi::ErrorSinkScope scope(errors_);
    settings.SaveAttempts({1, 0});
  }
  // Set no longer: nothing more arrives.
  settings.SaveAttempts({2, 0});
  errors_.RecordTo(recorder_);
  const std::vector<Line> lines = Lines();
  // Exactly one line shows that the save after the scope did not arrive; the check is fatal
  // because lines[0] is read next.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].kind, Kind::Error);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(lines[0].detail.rfind(L"storing the count of wrong passwords: ", 0), 0u)
      << record::ToUtf8(lines[0].detail);
  EXPECT_NE(lines[0].detail.find(L"error 5"), std::wstring::npos)
      << record::ToUtf8(lines[0].detail);
}

// --- changed outside the program --------------------------------------------------------------

class OutsideChangesTest : public testing::Test {
 protected:
  // The values go into the store before Load, so settings and store agree when a test begins.
  void SetUp() override {
    Store()[settings::kTimetableValue] = {winapi::kRegMultiSz,
                                          winapi::MultiStringData({L"1 08:00-08:45"})};
    Store()[settings::kGuardedAccountsValue] = {winapi::kRegMultiSz,
                                                winapi::MultiStringData({L"S-1-5-21-1-1001"})};
    settings_.Load();
  }
  // Direct access to the values under the protected key. Writing through it bypasses settings_,
  // which is how a change from outside is played.
  fakes::FakeRegistry::Values& Store() {
    return registry_.Key(winapi::Hive::LocalMachine, settings::kProtectedKey);
  }
  // Replaces the whole value. An empty list leaves the value in place with no strings in it,
  // rather than deleting it.
  void Write(const wchar_t* value, const std::vector<std::wstring>& strings) {
    Store()[value] = {winapi::kRegMultiSz, winapi::MultiStringData(strings)};
  }

  // Declared before settings_, which is constructed with it.
  fakes::FakeRegistry registry_;
  settings::Settings settings_{registry_};
};

using settings::OutsideChange;
using Changes = std::vector<OutsideChange>;

// Takes one watcher through no change, one change, two changes and the program's own saves. Each
// Check is measured against the one before, so the order of the steps matters.
TEST_F(OutsideChangesTest, EachChangeInTheStoreFoundOnce_TheProgramsOwnSavesNot) {
  settings::OutsideChanges outside(registry_, settings_);
  EXPECT_EQ(outside.Check(), Changes{});

  Write(settings::kTimetableValue, {L"1 08:00-08:45", L"2 08:00-08:45"});
  EXPECT_EQ(outside.Check(), Changes{OutsideChange::Timetable});
  // The store still differs from what settings_ loaded, but the change has been told once and is
  // not told again.
  EXPECT_EQ(outside.Check(), Changes{});

  Write(settings::kGuardedAccountsValue, {});
  Write(settings::kTimetableValue, {});
  // The timetable comes first although the accounts were written first, so the order of the result
  // is not that of the writes. The parentheses keep the macro from splitting its argument at the
  // comma.
  EXPECT_EQ(outside.Check(), (Changes{OutsideChange::Timetable, OutsideChange::GuardedAccounts}));

  // Both saves change the store too, but they go through settings_, so the next Check must not
  // take them for outside changes.
  settings_.SaveTimetable({L"3 09:00-09:45"});
  settings_.SaveGuardedAccounts({L"S-1-5-21-1-1002"});
  EXPECT_EQ(outside.Check(), Changes{});
  // The settings in force are what the program read and saved, not what was found.
  EXPECT_EQ(settings_.Timetable(), std::vector<std::wstring>{L"3 09:00-09:45"});
}

}  // namespace
