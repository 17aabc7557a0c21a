// The developers' probe as a program of its own beside the stand-in meeting program and
// another program's window, under the real window manager. The test reads the probe's fields
// and list the way another program can (WM_GETTEXT, LB_GETTEXT), types into its field and presses
// its buttons with messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <string>
#include <vector>

#include "windowprobe/WindowProbeTexts.h"
#include "support/TestBed.h"

namespace {

using namespace std::chrono_literals;
using testbed::Process;
using testbed::WaitUntil;

// Longer than any reply the probe gives to a click or a read.
constexpr UINT kReplyTimeoutMs = 5000;
// Several refreshes of the probe.
constexpr auto kSomeRefreshes = 800ms;
constexpr int kHexBase = 16;

std::wstring Exe(const wchar_t* name) {
  return testbed::BinDir() + L"\\" + name;
}

HWND StartWindow(Process& process, const wchar_t* exe, const wchar_t* className,
                 const std::wstring& args = L"") {
  process = Process(Exe(exe), args);
  HWND hwnd = nullptr;
  WaitUntil([&] { return (hwnd = testbed::FindProcessWindow(process.Id(), className)); });
  return hwnd;
}

// A control's text as it is now (GetWindowTextW would give another program's edit as it began).
std::wstring TextOf(HWND control) {
  wchar_t buffer[1024] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                           SMTO_ABORTIFHUNG, kReplyTimeoutMs, &copied)) {
    return L"";
  }
  return std::wstring(buffer, copied);
}

// The handle a line or field shows: its first word, in hexadecimal.
HWND HandleIn(const std::wstring& text) {
  return reinterpret_cast<HWND>(
      static_cast<UINT_PTR>(std::wcstoull(text.c_str(), nullptr, kHexBase)));
}

std::vector<HWND> Children(HWND parent, const wchar_t* className) {
  std::vector<HWND> found;
  for (HWND h = FindWindowExW(parent, nullptr, className, nullptr); h != nullptr;
       h = FindWindowExW(parent, h, className, nullptr)) {
    found.push_back(h);
  }
  return found;
}

class WindowProbeTest : public testing::Test {
 protected:
  void SetUp() override {
    meeting_ = StartWindow(meetingProcess_, L"meeting_standin.exe", L"MeetingStandIn");
    ASSERT_NE(meeting_, nullptr);
    other_ = StartWindow(otherProcess_, L"taskmgr_standin.exe", L"TaskManagerWindow");
    ASSERT_NE(other_, nullptr);
    form_ = StartWindow(probe_, testbed::kWindowProbeExe, L"TFrmWindowProbe");
    ASSERT_NE(form_, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(form_) != FALSE; }));

    // The read-only fields, in their order on the form, then the look-up field.
    std::vector<HWND> readOnly;
    for (HWND edit : Children(form_, L"Edit")) {
      if (GetWindowLongW(edit, GWL_STYLE) & ES_READONLY)
        readOnly.push_back(edit);
      else
        find_ = edit;
    }
    ASSERT_EQ(readOnly.size(), 3u);
    handle_ = readOnly[0];
    title_ = readOnly[1];
    class_ = readOnly[2];
    ASSERT_NE(find_, nullptr);
    list_ = FindWindowExW(form_, nullptr, L"ListBox", nullptr);
    ASSERT_NE(list_, nullptr);
  }

  HWND Shown() const { return HandleIn(TextOf(handle_)); }
  bool Shows(HWND window) const { return Shown() == window; }

  std::vector<std::wstring> ListLines() const {
    std::vector<std::wstring> lines;
    const LRESULT count = SendMessageW(list_, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      std::wstring line(SendMessageW(list_, LB_GETTEXTLEN, i, 0), L'\0');
      SendMessageW(list_, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
      lines.push_back(line);
    }
    return lines;
  }

  // Any of the form's labels, the heading and the status line among them, says exactly this.
  bool LabelSays(const std::wstring& text) const {
    for (HWND label : Children(form_, L"Static")) {
      if (TextOf(label) == text)
        return true;
    }
    return false;
  }

  void Press(const wchar_t* caption) {
    HWND button = FindWindowExW(form_, nullptr, L"Button", caption);
    ASSERT_NE(button, nullptr) << "no button";
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(
        SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kReplyTimeoutMs, &ignored))
        << "the probe did not answer the click";
  }

  void LookUp(const std::wstring& text, const wchar_t* button) {
    SendMessageW(find_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Press(button);
  }

  void BringToFront(HWND window) {
    SetForegroundWindow(window);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }));
  }

  Process meetingProcess_;
  Process otherProcess_;
  Process probe_;
  HWND meeting_ = nullptr;
  HWND other_ = nullptr;
  HWND form_ = nullptr;
  HWND handle_ = nullptr;
  HWND title_ = nullptr;
  HWND class_ = nullptr;
  HWND find_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(WindowProbeTest, MeetingInFront_ShowsItsTitleClassAndTxGuiFoundationChild) {
  HWND gui = FindWindowExW(meeting_, nullptr, L"TxGuiFoundation", nullptr);
  ASSERT_NE(gui, nullptr);
  BringToFront(meeting_);
  ASSERT_TRUE(WaitUntil([&] { return Shows(meeting_); }));
  EXPECT_EQ(TextOf(title_), L"腾讯会议");
  EXPECT_EQ(TextOf(class_), L"MeetingStandIn");
  EXPECT_TRUE(LabelSays(windowprobe::kShowingForeground));
  const std::vector<std::wstring> lines = ListLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(HandleIn(lines[0]), gui);
  EXPECT_NE(lines[0].find(L"TxGuiFoundation"), std::wstring::npos) << lines[0].c_str();
}

TEST_F(WindowProbeTest, Foreground_FollowedButNeverTheWindowProbesOwnWindow) {
  BringToFront(other_);
  ASSERT_TRUE(WaitUntil([&] { return Shows(other_); }));
  EXPECT_EQ(TextOf(class_), L"TaskManagerWindow");
  BringToFront(meeting_);
  ASSERT_TRUE(WaitUntil([&] { return Shows(meeting_); }));

  BringToFront(form_);
  testbed::Pump(kSomeRefreshes);
  EXPECT_TRUE(Shows(meeting_));
}

struct LookUpCase {
  const wchar_t* name;
  const wchar_t* button;
  bool byHandle;  // the text is the meeting window's handle, else its title
};

TEST_F(WindowProbeTest, LookUp_ShowsTheMeetingWindowWhileAnotherIsInFront_UntilCleared) {
  const LookUpCase cases[] = {
      {L"title", windowprobe::kFindByTitle, false},
      {L"handle", windowprobe::kFindByHandle, true},
  };
  for (const LookUpCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    BringToFront(other_);
    ASSERT_TRUE(WaitUntil([&] { return Shows(other_); }));

    wchar_t handleText[32] = {};
    // Lower case without "0x": typed as a developer might copy it from elsewhere.
    std::swprintf(handleText, std::size(handleText), L"%llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(meeting_)));
    LookUp(c.byHandle ? std::wstring(handleText) : std::wstring(L"腾讯会议"), c.button);
    ASSERT_TRUE(WaitUntil([&] { return Shows(meeting_); }));
    EXPECT_TRUE(LabelSays(windowprobe::kShowingLookedUp));
    testbed::Pump(kSomeRefreshes);  // the other window is still in front
    EXPECT_TRUE(Shows(meeting_));
    EXPECT_EQ(TextOf(title_), L"腾讯会议");

    Press(windowprobe::kClearLookUp);
    EXPECT_TRUE(WaitUntil([&] { return Shows(other_); }));
  }
}

TEST_F(WindowProbeTest, LookUpByHandle_NotAWindowOrNoHandle_ReportedAndShownWindowKept) {
  BringToFront(meeting_);
  ASSERT_TRUE(WaitUntil([&] { return Shows(meeting_); }));

  // A window that was: its handle no longer names one.
  HWND gone =
      CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  ASSERT_FALSE(IsWindow(gone));
  wchar_t goneText[32] = {};
  std::swprintf(goneText, std::size(goneText), L"0x%08llX",
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(gone)));
  LookUp(goneText, windowprobe::kFindByHandle);
  EXPECT_TRUE(WaitUntil(
      [&] { return LabelSays(std::wstring(goneText) + windowprobe::kNotAWindowSuffix); }));
  EXPECT_TRUE(Shows(meeting_));

  LookUp(L"腾讯会议", windowprobe::kFindByHandle);
  EXPECT_TRUE(WaitUntil([&] { return LabelSays(windowprobe::kBadHandle); }));
  EXPECT_TRUE(Shows(meeting_));
  EXPECT_TRUE(LabelSays(windowprobe::kShowingForeground));
}

TEST_F(WindowProbeTest, ReleaseAndMaximize_ActOnTheMeetingWindow) {
  SetWindowPos(meeting_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ASSERT_TRUE(testbed::IsTopmost(meeting_));
  ASSERT_FALSE(IsZoomed(meeting_));
  LookUp(L"腾讯会议", windowprobe::kFindByTitle);
  ASSERT_TRUE(WaitUntil([&] { return Shows(meeting_); }));

  Press(windowprobe::kReleaseButton);
  EXPECT_TRUE(WaitUntil([&] { return !testbed::IsTopmost(meeting_); }));
  const auto released = reinterpret_cast<UINT_PTR>(GetPropW(meeting_, L"StandIn.ReleaseFlags"));
  EXPECT_EQ(released & (SWP_NOMOVE | SWP_NOSIZE), static_cast<UINT_PTR>(SWP_NOMOVE | SWP_NOSIZE));

  Press(windowprobe::kMaximizeButton);
  EXPECT_TRUE(WaitUntil([&] { return IsZoomed(meeting_) != FALSE; }));
}

// A hung program must not freeze the probe: both requests leave at once, and it goes on
// refreshing.
TEST_F(WindowProbeTest, HungProgram_RequestsDoNotBlock) {
  Process hung;
  HWND hungWindow = StartWindow(hung, L"meeting_standin.exe", L"MeetingStandIn",
                                L"--title Hung --hang-after 300");
  ASSERT_NE(hungWindow, nullptr);
  testbed::Pump(kSomeRefreshes);  // past its last message
  LookUp(L"Hung", windowprobe::kFindByTitle);
  ASSERT_TRUE(WaitUntil([&] { return Shows(hungWindow); }));

  Press(windowprobe::kReleaseButton);
  Press(windowprobe::kMaximizeButton);
  EXPECT_TRUE(LabelSays(windowprobe::kMaximizedPrefix + TextOf(handle_)));
  Press(windowprobe::kClearLookUp);
  BringToFront(other_);
  EXPECT_TRUE(WaitUntil([&] { return Shows(other_); }));
}

}  // namespace
