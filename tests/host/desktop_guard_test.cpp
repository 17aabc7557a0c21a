// The input desktop while the guard is on, against a fake that answers as Windows does: another
// desktop taken back and noted once per switch, the secure and the own desktop left alone, an
// input desktop that cannot be read left alone, a refused switch tried again, and when it looks.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/FakeCalendar.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeInputDesktop.h"
#include "fakes/FakeRecordWriter.h"
#include "guardian/DesktopGuard.h"
#include "guardian/RecordTexts.h"
#include "record/RecordLine.h"
#include "record/Recorder.h"
#include "winapi/ErrorSink.h"

namespace {

using guardian::kInputDesktopLookedEvery;

class CollectedErrors final : public winapi::ErrorSink {
 public:
  void Report(std::string_view what) noexcept override { reports.emplace_back(what); }
  std::vector<std::string> reports;
};

class DesktopGuardTest : public testing::Test {
 protected:
  // The details of the tampering noted, in order.
  std::vector<std::wstring> Tampering() const {
    std::vector<std::wstring> details;
    for (const winapi::RecordEntry& entry : writer_.entries) {
      const auto parsed = record::ParseLine(entry.line);
      if (parsed && parsed->kind == static_cast<std::uint16_t>(record::Kind::Tampering))
        details.push_back(parsed->detail);
    }
    return details;
  }
  static std::wstring Noted(const std::wstring& desktop) {
    return guardian::kOtherInputDesktop + desktop;
  }
  // Ticks with a window in front, where only the event, a retry or the safety net looks.
  void TicksWithAWindowInFront(int ticks, bool guarding = true) {
    for (int i = 0; i < ticks; ++i)
      guard_.Tick(guarding, /*nothingInFront=*/false);
  }

  fakes::FakeInputDesktop desktops_;
  fakes::FakeRecordWriter writer_;
  fakes::FakeCalendar calendar_{8 * 60};
  fakes::FakeClock clock_;
  record::Recorder recorder_{writer_, calendar_, clock_};
  guardian::DesktopGuard guard_{desktops_, recorder_};
  CollectedErrors errors_;
  winapi::ErrorSinkScope scope_{errors_};
};

struct InputCase {
  const char* name;
  const wchar_t* own;
  std::optional<std::wstring> input;  // nothing: it cannot be opened
  bool nameUnreadable;
  bool takenBack;
};

void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

class InputDesktopTest : public DesktopGuardTest, public testing::WithParamInterface<InputCase> {};

TEST_P(InputDesktopTest, NothingInFront_TakenBackAndNotedOnlyWhenAnotherDesktop) {
  const InputCase& c = GetParam();
  desktops_.own = c.own;
  desktops_.input = c.input;
  desktops_.nameUnreadable = c.nameUnreadable;

  guard_.Tick(true, /*nothingInFront=*/true);

  EXPECT_EQ(desktops_.switches, c.takenBack ? 1 : 0);
  EXPECT_EQ(Tampering(),
            c.takenBack ? std::vector<std::wstring>{Noted(*c.input)} : std::vector<std::wstring>{});
}

const InputCase kInputCases[] = {
    {"AnotherDesktop_TakenBack", L"Default", L"kid", false, true},
    {"OwnDesktop_NoSwitch", L"Default", L"Default", false, false},
    // Ctrl+Alt+Del and UAC, as SYSTEM reads them.
    {"SecureDesktop_LeftAlone", L"Default", L"Winlogon", false, false},
    // The secure desktop, as any other process meets it.
    {"CannotBeOpened_LeftAlone", L"Default", std::nullopt, false, false},
    {"NameUnreadable_LeftAlone", L"Default", L"kid", true, false},
    // The own desktop is the guard's, whatever its name.
    {"GuardOnAnotherDesktop_DefaultTakenBack", L"Guarded", L"Default", false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, InputDesktopTest, testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopGuardTest, OnTheOtherDesktopForManyTicks_NotedOncePerSwitch) {
  desktops_.input = L"kid";
  guard_.Tick(true, true);
  // Back on the own desktop; then the child switches again, and stays while the switch back is
  // refused.
  guard_.Tick(true, true);
  desktops_.input = L"kid";
  desktops_.refuseSwitch = true;
  for (int i = 0; i < 10; ++i)
    guard_.Tick(true, true);

  EXPECT_EQ(Tampering(), (std::vector<std::wstring>{Noted(L"kid"), Noted(L"kid")}));
}

TEST_F(DesktopGuardTest, SwitchRefused_ReportedAndTriedAgainAtTheNextTicks) {
  desktops_.input = L"kid";
  desktops_.refuseSwitch = true;
  guard_.Tick(true, true);
  // A window in front would not make it look: the refusal does.
  TicksWithAWindowInFront(2);
  EXPECT_EQ(desktops_.switches, 3);
  EXPECT_EQ(errors_.reports.size(), 3u);

  desktops_.refuseSwitch = false;
  TicksWithAWindowInFront(1);
  EXPECT_EQ(desktops_.input, L"Default");
  EXPECT_EQ(Tampering(), std::vector<std::wstring>{Noted(L"kid")});
  // Back: the ticks with a window in front stop looking until the safety net's turn.
  const int reads = desktops_.reads;
  TicksWithAWindowInFront(static_cast<int>(kInputDesktopLookedEvery) - 1);
  EXPECT_EQ(desktops_.reads, reads);
}

TEST_F(DesktopGuardTest, NotGuarding_NothingReadSwitchedOrNoted) {
  desktops_.input = L"kid";
  guard_.Switched();
  for (int i = 0; i < 10; ++i)
    guard_.Tick(/*guarding=*/false, true);
  EXPECT_EQ(desktops_.reads, 0);
  EXPECT_EQ(desktops_.switches, 0);
  EXPECT_TRUE(Tampering().empty());

  // The guard comes on with the input still there.
  guard_.Tick(true, true);
  EXPECT_EQ(desktops_.switches, 1);
  EXPECT_EQ(Tampering(), std::vector<std::wstring>{Noted(L"kid")});
}

// A look costs a few system calls: with a window in front only the switch's event and the
// safety net look, and a switch between two looks is caught at the event's tick.
TEST_F(DesktopGuardTest, WindowInFront_LooksAtTheEventAndEveryFewTicksOnly) {
  TicksWithAWindowInFront(static_cast<int>(kInputDesktopLookedEvery) * 4);
  EXPECT_EQ(desktops_.reads, 4);

  desktops_.input = L"kid";
  guard_.Switched();
  TicksWithAWindowInFront(1);
  EXPECT_EQ(desktops_.reads, 5);
  EXPECT_EQ(desktops_.switches, 1);
}

}  // namespace
