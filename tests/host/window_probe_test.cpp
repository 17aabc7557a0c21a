#include "windowprobe/WindowProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fakes/FakeWindowManager.h"
#include "windowprobe/ChildWindows.h"
#include "windowprobe/HandleText.h"
#include "windowprobe/WindowProbeTexts.h"

namespace {

using winapi::Hwnd;
using windowprobe::FormatHandle;
using windowprobe::ParseHandle;

Hwnd H(std::uintptr_t value) {
  return reinterpret_cast<Hwnd>(value);
}

struct ParseCase {
  const wchar_t* text;
  std::uintptr_t expected;  // 0: rejected
};

TEST(HandleText, ParseHandle_AcceptsHexOnly) {
  const ParseCase cases[] = {
      {L"0x0001002A", 0x1002A},
      {L"0X1002a", 0x1002A},
      {L"1002A", 0x1002A},
      {L"  0x1002A\t", 0x1002A},
      {L"000000000000000001002A", 0x1002A},  // leading zeros beyond the width are fine
      {L"", 0},
      {L"   ", 0},
      {L"0x", 0},
      {L"0", 0},  // names no window
      {L"0x00000000", 0},
      {L"xyz", 0},
      {L"10 2A", 0},
      {L"-1", 0},
      {L"1002G", 0},
      {L"1002A窗口", 0},
  };
  for (const ParseCase& c : cases) {
    const auto parsed = ParseHandle(c.text);
    if (c.expected == 0) {
      EXPECT_FALSE(parsed.has_value()) << "accepted \"" << testing::PrintToString(c.text) << "\"";
    } else {
      ASSERT_TRUE(parsed.has_value()) << "rejected " << testing::PrintToString(c.text);
      EXPECT_EQ(*parsed, H(c.expected)) << testing::PrintToString(c.text);
    }
  }
}

TEST(HandleText, ParseHandle_TooWideForAHandle_Rejected) {
  const std::wstring widest(sizeof(std::uintptr_t) * 2, L'F');
  EXPECT_EQ(ParseHandle(widest), H(UINTPTR_MAX));
  EXPECT_FALSE(ParseHandle(L"1" + widest).has_value());
}

TEST(HandleText, FormatHandle_EightDigitsAtLeast_RoundTrips) {
  EXPECT_EQ(FormatHandle(H(0x1002A)), L"0x0001002A");
  EXPECT_EQ(FormatHandle(H(0xABCDEF12)), L"0xABCDEF12");
  EXPECT_EQ(FormatHandle(nullptr), L"0x00000000");
  EXPECT_EQ(ParseHandle(FormatHandle(H(UINTPTR_MAX))), H(UINTPTR_MAX));
}

// A desktop with a meeting window (a nested child tree), another program and the probe's own
// window, which belongs to kOwnProcess.
struct Desktop {
  static constexpr unsigned long kOwnProcess = 7;

  fakes::FakeWindowManager wm;
  windowprobe::WindowProbe probe{wm, kOwnProcess};
  Hwnd meeting = wm.AddTopLevel("meeting", L"腾讯会议", L"MeetingStandIn");
  Hwnd gui = wm.AddChild(meeting, L"TxGuiFoundation");
  Hwnd button = wm.AddChild(gui, L"Button", L"加入会议");
  Hwnd status = wm.AddChild(meeting, L"Static", L"已连接");
  Hwnd notepad = wm.AddTopLevel("notepad", L"Untitled - Notepad", L"Notepad");
  Hwnd own = wm.Add({"own", windowprobe::kCaption, L"TFrmWindowProbe", nullptr, {}, kOwnProcess});
};

TEST(WindowProbe, Refresh_ForegroundWindow_ShowsItsHandleTitleClassAndNestedChildren) {
  Desktop d;
  d.wm.foreground = d.meeting;
  const windowprobe::WindowView view = d.probe.Refresh();
  EXPECT_EQ(view.heading, windowprobe::kShowingForeground);
  EXPECT_EQ(view.handle, FormatHandle(d.meeting));
  EXPECT_EQ(view.title, L"腾讯会议");
  EXPECT_EQ(view.className, L"MeetingStandIn");
  const std::vector<std::wstring> expected = {
      FormatHandle(d.gui) + L"  TxGuiFoundation  \"\"",
      L"    " + FormatHandle(d.button) + L"  Button  \"加入会议\"",
      FormatHandle(d.status) + L"  Static  \"已连接\"",
  };
  EXPECT_EQ(view.children, expected);
}

TEST(WindowProbe, Refresh_FollowsTheForeground_ButNotToItsOwnWindowOrToNone) {
  Desktop d;
  EXPECT_EQ(d.probe.Refresh().heading, windowprobe::kShowingNothing);

  d.wm.foreground = d.notepad;
  EXPECT_EQ(d.probe.Refresh().title, L"Untitled - Notepad");
  // Pressing one of its buttons brings the probe to the front.
  d.wm.foreground = d.own;
  EXPECT_EQ(d.probe.Refresh().title, L"Untitled - Notepad");
  d.wm.foreground = nullptr;
  EXPECT_EQ(d.probe.Refresh().title, L"Untitled - Notepad");
  d.wm.foreground = d.meeting;
  EXPECT_EQ(d.probe.Refresh().title, L"腾讯会议");
}

TEST(WindowProbe, Refresh_ShownWindowClosed_SaysSoAndListsNothing) {
  Desktop d;
  d.wm.foreground = d.meeting;
  d.probe.Refresh();
  d.wm.foreground = d.own;
  d.wm.Remove(d.gui);
  d.wm.Remove(d.meeting);
  const windowprobe::WindowView view = d.probe.Refresh();
  EXPECT_EQ(view.heading, std::wstring(windowprobe::kShowingForeground) + windowprobe::kGoneSuffix);
  EXPECT_EQ(view.handle, FormatHandle(d.meeting));
  EXPECT_TRUE(view.title.empty());
  EXPECT_TRUE(view.children.empty());
}

TEST(WindowProbe, Refresh_ManyChildren_ListStopsAtTheLimit) {
  Desktop d;
  for (size_t i = 0; i <= windowprobe::kMaxChildWindows; ++i)
    d.wm.AddChild(d.notepad, L"Edit");
  d.wm.foreground = d.notepad;
  EXPECT_EQ(d.probe.Refresh().children.size(), windowprobe::kMaxChildWindows);
}

TEST(WindowProbe, LookUpByTitle_ShowsThatWindowUntilCleared) {
  Desktop d;
  d.wm.foreground = d.notepad;
  EXPECT_EQ(d.probe.LookUpByTitle(L"腾讯会议"),
            windowprobe::kFoundPrefix + FormatHandle(d.meeting));
  const windowprobe::WindowView view = d.probe.Refresh();
  EXPECT_EQ(view.heading, windowprobe::kShowingLookedUp);
  EXPECT_EQ(view.handle, FormatHandle(d.meeting));

  EXPECT_EQ(d.probe.ClearLookUp(), windowprobe::kCleared);
  EXPECT_EQ(d.probe.Refresh().handle, FormatHandle(d.notepad));
}

struct FailedLookUp {
  bool byTitle;
  std::wstring text;
  std::wstring status;
};

TEST(WindowProbe, LookUp_Fails_SaysWhyAndKeepsTheWindowShown) {
  const FailedLookUp cases[] = {
      {true, L"", windowprobe::kEmptyTitle},
      {true, L"腾讯", windowprobe::kNoSuchTitle},  // exact titles only
      {true, L"腾讯会议 ", windowprobe::kNoSuchTitle},
      {false, L"", windowprobe::kBadHandle},
      {false, L"notepad", windowprobe::kBadHandle},
      {false, L"0xDEAD", L"0x0000DEAD" + std::wstring(windowprobe::kNotAWindowSuffix)},
  };
  for (const FailedLookUp& c : cases) {
    Desktop d;
    d.wm.foreground = d.notepad;
    d.probe.Refresh();
    const std::wstring status =
        c.byTitle ? d.probe.LookUpByTitle(c.text) : d.probe.LookUpByHandle(c.text);
    EXPECT_EQ(status, c.status) << testing::PrintToString(c.text);
    EXPECT_EQ(d.probe.Shown(), d.notepad) << testing::PrintToString(c.text);
  }
}

TEST(WindowProbe, LookUpByHandle_FindsChildWindowsToo) {
  Desktop d;
  d.wm.foreground = d.notepad;
  EXPECT_EQ(d.probe.LookUpByHandle(FormatHandle(d.gui)),
            windowprobe::kFoundPrefix + FormatHandle(d.gui));
  const windowprobe::WindowView view = d.probe.Refresh();
  EXPECT_EQ(view.className, L"TxGuiFoundation");
  EXPECT_EQ(view.children.size(), 1u);
}

TEST(WindowProbe, ReleaseAndMaximize_ActOnTheWindowShown_AsTheGuardDoes) {
  Desktop d;
  d.wm.foreground = d.notepad;
  d.probe.Refresh();
  d.probe.LookUpByTitle(L"腾讯会议");
  EXPECT_EQ(d.probe.Release(), windowprobe::kReleasedPrefix + FormatHandle(d.meeting));
  EXPECT_EQ(d.probe.Maximize(), windowprobe::kMaximizedPrefix + FormatHandle(d.meeting));
  const std::vector<std::string> expected = {
      "SetWindowPos meeting NOTOPMOST NOMOVE NOSIZE ASYNC",
      "PostMessage meeting SC_MAXIMIZE",
  };
  EXPECT_EQ(d.wm.log, expected);
}

TEST(WindowProbe, ReleaseAndMaximize_NoWindowOrClosedOne_Reported) {
  Desktop d;
  EXPECT_EQ(d.probe.Release(), windowprobe::kNothingToActOn);
  EXPECT_EQ(d.probe.Maximize(), windowprobe::kNothingToActOn);
  EXPECT_TRUE(d.wm.log.empty());

  d.wm.foreground = d.notepad;
  d.probe.Refresh();
  d.wm.Remove(d.notepad);
  const std::wstring gone = FormatHandle(d.notepad) + L" " + windowprobe::kWindowGone;
  EXPECT_EQ(d.probe.Release(), gone);
  EXPECT_EQ(d.probe.Maximize(), gone);
}

}  // namespace
