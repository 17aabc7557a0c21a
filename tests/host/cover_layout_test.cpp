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

TEST(MonitorList, KeepsAtMostTheFixedNumber) {
  MonitorList list;
  for (int i = 0; i < winapi::kMaxMonitors; ++i)
    EXPECT_TRUE(list.Add({i, 0, i + 1, 1}));
  EXPECT_FALSE(list.Add({99, 0, 100, 1}));
  EXPECT_EQ(list.size(), winapi::kMaxMonitors);
  EXPECT_EQ(list[winapi::kMaxMonitors - 1].left, winapi::kMaxMonitors - 1);
}

}  // namespace
