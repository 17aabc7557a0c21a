#include "inspector/Inspector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fakes/FakeWindowManager.h"
#include "inspector/ChildWindows.h"
#include "inspector/HandleText.h"
#include "inspector/InspectorTexts.h"

namespace {

using inspector::FormatHandle;
using inspector::ParseHandle;
using winapi::Hwnd;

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

// A desktop with a meeting window (a nested child tree), another program and the inspector's own
// window, which belongs to kOwnProcess.
struct Desktop {
  static constexpr unsigned long kOwnProcess = 7;

  fakes::FakeWindowManager wm;
  inspector::Inspector inspector{wm, kOwnProcess};
  Hwnd meeting = wm.AddTopLevel("meeting", L"腾讯会议", L"MeetingStandIn");
  Hwnd gui = wm.AddChild(meeting, L"TxGuiFoundation");
  Hwnd button = wm.AddChild(gui, L"Button", L"加入会议");
  Hwnd status = wm.AddChild(meeting, L"Static", L"已连接");
  Hwnd notepad = wm.AddTopLevel("notepad", L"Untitled - Notepad", L"Notepad");
  Hwnd own = wm.Add({"own", inspector::kCaption, L"TFrmInspector", nullptr, {}, kOwnProcess});
};

TEST(Inspector, Refresh_ForegroundWindow_ShowsItsHandleTitleClassAndNestedChildren) {
  Desktop d;
  d.wm.foreground = d.meeting;
  const inspector::WindowView view = d.inspector.Refresh();
  EXPECT_EQ(view.heading, inspector::kShowingForeground);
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

TEST(Inspector, Refresh_FollowsTheForeground_ButNotToItsOwnWindowOrToNone) {
  Desktop d;
  EXPECT_EQ(d.inspector.Refresh().heading, inspector::kShowingNothing);

  d.wm.foreground = d.notepad;
  EXPECT_EQ(d.inspector.Refresh().title, L"Untitled - Notepad");
  // Pressing one of its buttons brings the inspector to the front.
  d.wm.foreground = d.own;
  EXPECT_EQ(d.inspector.Refresh().title, L"Untitled - Notepad");
  d.wm.foreground = nullptr;
  EXPECT_EQ(d.inspector.Refresh().title, L"Untitled - Notepad");
  d.wm.foreground = d.meeting;
  EXPECT_EQ(d.inspector.Refresh().title, L"腾讯会议");
}

TEST(Inspector, Refresh_ShownWindowClosed_SaysSoAndListsNothing) {
  Desktop d;
  d.wm.foreground = d.meeting;
  d.inspector.Refresh();
  d.wm.foreground = d.own;
  d.wm.Remove(d.gui);
  d.wm.Remove(d.meeting);
  const inspector::WindowView view = d.inspector.Refresh();
  EXPECT_EQ(view.heading, std::wstring(inspector::kShowingForeground) + inspector::kGoneSuffix);
  EXPECT_EQ(view.handle, FormatHandle(d.meeting));
  EXPECT_TRUE(view.title.empty());
  EXPECT_TRUE(view.children.empty());
}

TEST(Inspector, Refresh_ManyChildren_ListStopsAtTheLimit) {
  Desktop d;
  for (size_t i = 0; i <= inspector::kMaxChildWindows; ++i)
    d.wm.AddChild(d.notepad, L"Edit");
  d.wm.foreground = d.notepad;
  EXPECT_EQ(d.inspector.Refresh().children.size(), inspector::kMaxChildWindows);
}

TEST(Inspector, LookUpByTitle_ShowsThatWindowUntilCleared) {
  Desktop d;
  d.wm.foreground = d.notepad;
  EXPECT_EQ(d.inspector.LookUpByTitle(L"腾讯会议"),
            inspector::kFoundPrefix + FormatHandle(d.meeting));
  const inspector::WindowView view = d.inspector.Refresh();
  EXPECT_EQ(view.heading, inspector::kShowingLookedUp);
  EXPECT_EQ(view.handle, FormatHandle(d.meeting));

  EXPECT_EQ(d.inspector.ClearLookUp(), inspector::kCleared);
  EXPECT_EQ(d.inspector.Refresh().handle, FormatHandle(d.notepad));
}

struct FailedLookUp {
  bool byTitle;
  std::wstring text;
  std::wstring status;
};

TEST(Inspector, LookUp_Fails_SaysWhyAndKeepsTheWindowShown) {
  const FailedLookUp cases[] = {
      {true, L"", inspector::kEmptyTitle},
      {true, L"腾讯", inspector::kNoSuchTitle},  // exact titles only
      {true, L"腾讯会议 ", inspector::kNoSuchTitle},
      {false, L"", inspector::kBadHandle},
      {false, L"notepad", inspector::kBadHandle},
      {false, L"0xDEAD", L"0x0000DEAD" + std::wstring(inspector::kNotAWindowSuffix)},
  };
  for (const FailedLookUp& c : cases) {
    Desktop d;
    d.wm.foreground = d.notepad;
    d.inspector.Refresh();
    const std::wstring status =
        c.byTitle ? d.inspector.LookUpByTitle(c.text) : d.inspector.LookUpByHandle(c.text);
    EXPECT_EQ(status, c.status) << testing::PrintToString(c.text);
    EXPECT_EQ(d.inspector.Shown(), d.notepad) << testing::PrintToString(c.text);
  }
}

TEST(Inspector, LookUpByHandle_FindsChildWindowsToo) {
  Desktop d;
  d.wm.foreground = d.notepad;
  EXPECT_EQ(d.inspector.LookUpByHandle(FormatHandle(d.gui)),
            inspector::kFoundPrefix + FormatHandle(d.gui));
  const inspector::WindowView view = d.inspector.Refresh();
  EXPECT_EQ(view.className, L"TxGuiFoundation");
  EXPECT_EQ(view.children.size(), 1u);
}

TEST(Inspector, ReleaseAndMaximize_ActOnTheWindowShown_AsTheGuardDoes) {
  Desktop d;
  d.wm.foreground = d.notepad;
  d.inspector.Refresh();
  d.inspector.LookUpByTitle(L"腾讯会议");
  EXPECT_EQ(d.inspector.Release(), inspector::kReleasedPrefix + FormatHandle(d.meeting));
  EXPECT_EQ(d.inspector.Maximize(), inspector::kMaximizedPrefix + FormatHandle(d.meeting));
  const std::vector<std::string> expected = {
      "SetWindowPos meeting NOTOPMOST NOMOVE NOSIZE ASYNC",
      "PostMessage meeting SC_MAXIMIZE",
  };
  EXPECT_EQ(d.wm.log, expected);
}

TEST(Inspector, ReleaseAndMaximize_NoWindowOrClosedOne_Reported) {
  Desktop d;
  EXPECT_EQ(d.inspector.Release(), inspector::kNothingToActOn);
  EXPECT_EQ(d.inspector.Maximize(), inspector::kNothingToActOn);
  EXPECT_TRUE(d.wm.log.empty());

  d.wm.foreground = d.notepad;
  d.inspector.Refresh();
  d.wm.Remove(d.notepad);
  const std::wstring gone = FormatHandle(d.notepad) + L" " + inspector::kWindowGone;
  EXPECT_EQ(d.inspector.Release(), gone);
  EXPECT_EQ(d.inspector.Maximize(), gone);
}

}  // namespace
