#include "guardian/CoverLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using winapi::MonitorList;
using winapi::Rect;

constexpr Rect kLeft{0, 0, 1280, 800};
constexpr Rect kRight{1280, 0, 2304, 768};
constexpr Rect kAbove{0, -1080, 1920, 0};

struct LayoutCase {
  const char* name;
  MonitorList monitors;
  std::optional<Rect> meetingMonitor;  // none: no meeting window found
  MonitorList covers;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class CoverLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(CoverLayoutTest, CoversEveryMonitorButTheMeetingWindows) {
  const LayoutCase& c = GetParam();
  const MonitorList covers =
      guardian::CoverLayout(c.monitors, c.meetingMonitor ? &*c.meetingMonitor : nullptr);
  ASSERT_EQ(covers.size(), c.covers.size());
  for (int i = 0; i < covers.size(); ++i) {
    EXPECT_EQ(covers[i], c.covers[i])
        << "cover " << i << ": " << covers[i].left << "," << covers[i].top << "-" << covers[i].right
        << "," << covers[i].bottom;
  }
}

const LayoutCase kLayoutCases[] = {
    {"OneMonitor_NoCover", {kLeft}, kLeft, {}},
    {"TwoMonitors_MeetingOnFirst_SecondCovered", {kLeft, kRight}, kLeft, {kRight}},
    {"TwoMonitors_MeetingOnSecond_FirstCovered", {kLeft, kRight}, kRight, {kLeft}},
    {"ThreeMonitors_MeetingInTheMiddle_BothOthersCovered",
     {kLeft, kRight, kAbove},
     kRight,
     {kLeft, kAbove}},
    {"ThreeMonitors_MeetingOnFirst_OthersInOrder",
     {kLeft, kRight, kAbove},
     kLeft,
     {kRight, kAbove}},
    {"TwoMonitors_NoMeetingWindow_NoCover", {kLeft, kRight}, std::nullopt, {}},
    {"NoMonitorListed_NoCover", {}, kLeft, {}},
    // The meeting window's monitor went between the two queries: every listed one is another.
    {"MeetingMonitorNotListed_AllCovered", {kLeft, kRight}, kAbove, {kLeft, kRight}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CoverLayoutTest, testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The taskbar's monitor without the taskbar, so that the tray stays reachable over a locked screen.
struct TaskbarCase {
  const char* name;
  Rect taskbar;
  Rect free;
};

void PrintTo(const TaskbarCase& c, std::ostream* os) {
  *os << c.name;
}

class WithoutTaskbarTest : public testing::TestWithParam<TaskbarCase> {};

TEST_P(WithoutTaskbarTest, LeavesTheTaskbarOutOfItsMonitor) {
  const Rect free = guardian::WithoutTaskbar(kLeft, GetParam().taskbar);
  EXPECT_EQ(free, GetParam().free)
      << free.left << "," << free.top << "-" << free.right << "," << free.bottom;
}

const TaskbarCase kTaskbarCases[] = {
    {"Bottom", {0, 760, 1280, 800}, {0, 0, 1280, 760}},
    {"Top", {0, 0, 1280, 40}, {0, 40, 1280, 800}},
    {"Left", {0, 0, 60, 800}, {60, 0, 1280, 800}},
    {"Right", {1220, 0, 1280, 800}, {0, 0, 1220, 800}},
    // Windows lets the taskbar's rectangle reach a little past the monitor.
    {"BottomOverhanging", {-2, 758, 1282, 802}, {0, 0, 1280, 758}},
    {"AutoHiddenAtTheBottom", {0, 798, 1280, 840}, {0, 0, 1280, 798}},
    {"ZeroSize", {0, 0, 0, 0}, kLeft},
    {"OnAnotherMonitor", {1280, 728, 2304, 768}, kLeft},
    {"NotAlongAnEdge", {100, 760, 600, 800}, kLeft},
    {"OverTheWholeMonitor", kLeft, kLeft},
};

INSTANTIATE_TEST_SUITE_P(Cases, WithoutTaskbarTest, testing::ValuesIn(kTaskbarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LockLayout, EveryMonitorThePrimaryFirstTheTaskbarLeftFree) {
  const Rect taskbar{1280, 728, 2304, 768};  // at the bottom of the right monitor
  const MonitorList covers = guardian::LockLayout({kRight, kAbove, kLeft}, &taskbar);
  ASSERT_EQ(covers.size(), 3);
  EXPECT_EQ(covers[0], kLeft);
  EXPECT_EQ(covers[1], (Rect{1280, 0, 2304, 728}));
  EXPECT_EQ(covers[2], kAbove);

  const MonitorList noTaskbar = guardian::LockLayout({kLeft}, nullptr);
  ASSERT_EQ(noTaskbar.size(), 1);
  EXPECT_EQ(noTaskbar[0], kLeft);
}

TEST(MonitorList, KeepsAtMostTheFixedNumber) {
  MonitorList list;
  for (int i = 0; i < winapi::kMaxMonitors; ++i)
    EXPECT_TRUE(list.Add({i, 0, i + 1, 1}));
  EXPECT_FALSE(list.Add({99, 0, 100, 1}));
  EXPECT_EQ(list.size(), winapi::kMaxMonitors);
  EXPECT_EQ(list[winapi::kMaxMonitors - 1].left, winapi::kMaxMonitors - 1);
}

}  // namespace
