// The screens beside the meeting window, on a display that Wine reads as two monitors side by side,
// (0,0)-(1280,800) and (1280,0)-(2304,768): the controller runs in this process with its real
// timer, the meeting program is a stand-in in its own process, and clicks are real pointer events.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "guardian/TfrmAssistant.h"
#include "settings/InputPassword.h"
#include "support/TestBed.h"
#include "support/Tray.h"
#include "winapi/Win32Clock.h"
#include "winapi/forms/Application.h"

namespace {

using testbed::Poll;

using namespace std::chrono_literals;
using testbed::Process;

constexpr RECT kFirst{0, 0, 1280, 800};
constexpr RECT kSecond{1280, 0, 2304, 768};
constexpr POINT kOnFirst{640, 400};
constexpr POINT kOnSecond{1792, 384};
constexpr wchar_t kCoverClass[] = L"TStudyFenceCover";

bool Same(const RECT& a, const RECT& b) {
  return EqualRect(&a, &b) != FALSE;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  reinterpret_cast<std::vector<RECT>*>(param)->push_back(info.rcMonitor);
  return TRUE;
}

std::vector<RECT> Monitors() {
  std::vector<RECT> monitors;
  EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

BOOL CALLBACK AddVisibleCover(HWND hwnd, LPARAM param) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (lstrcmpW(name, kCoverClass) == 0 && IsWindowVisible(hwnd))
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

// The covers of this process that can be seen.
std::vector<HWND> VisibleCovers() {
  std::vector<HWND> covers;
  EnumThreadWindows(GetCurrentThreadId(), &AddVisibleCover, reinterpret_cast<LPARAM>(&covers));
  return covers;
}

// The top-level window a click at the point would reach.
HWND TopLevelAt(POINT point) {
  HWND hwnd = WindowFromPoint(point);
  return hwnd != nullptr ? GetAncestor(hwnd, GA_ROOT) : nullptr;
}

// A cover of this program, in the always-on-top group, is what a click at the point reaches.
bool CoverAt(POINT point) {
  HWND hwnd = TopLevelAt(point);
  if (hwnd == nullptr || !testbed::IsTopmost(hwnd))
    return false;
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return process == GetCurrentProcessId() && lstrcmpW(name, kCoverClass) == 0;
}

RECT MonitorOf(HWND hwnd) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcMonitor;
}

// A window of this process that counts the clicks it gets.
struct ClickTarget {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_MOUSEACTIVATE)
      ++clicks;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  static inline int clicks = 0;
};

class MonitorsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Without two monitors nothing here would mean anything.
    const std::vector<RECT> monitors = Monitors();
    ASSERT_EQ(monitors.size(), 2u) << "the test bed's display should have two monitors";
    ASSERT_TRUE(Same(monitors[0], kFirst));
    ASSERT_TRUE(Same(monitors[1], kSecond));
    // A stored password keeps the first-run setup dialog (which uncovers the screens) away.
    testbed::StoreDigest(testbed::kSampleDigest);
    meeting_ = Process(testbed::BinDir() + L"\\meeting_standin.exe");
    ASSERT_TRUE(testbed::WaitUntil([&] {
      return (meetingWindow_ = testbed::FindProcessWindow(meeting_.Id(), L"MeetingStandIn"));
    }));
  }
  void TearDown() override {
    assistant_ = nullptr;
    app_.reset();
    testbed::ClearSettings();
  }

  void StartController() {
    app_ = std::make_unique<forms::TApplication>();
    app_->Initialize();
    app_->MainFormOnTaskBar = false;
    assistant_ = &app_->CreateForm<guardian::TfrmAssistant>();
  }

  // Runs the application's message loop until the condition holds.
  bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
    const UINT_PTR wake = SetTimer(nullptr, 0, 10, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool met = condition();
    while (!met && std::chrono::steady_clock::now() < deadline && app_->HandleMessage())
      met = condition();
    KillTimer(nullptr, wake);
    return met;
  }
  void RunFor(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    RunUntil([&] { return std::chrono::steady_clock::now() >= end; }, duration + 1s);
  }

  // The meeting window maximised on the given monitor, the other one covered. (In front, it is
  // not raised into the always-on-top group: it is exempt.)
  testing::AssertionResult MeetingMaximisedOn(const RECT& monitor, POINT coveredPoint) {
    if (RunUntil([&] {
          return IsZoomed(meetingWindow_) && Same(MonitorOf(meetingWindow_), monitor) &&
                 CoverAt(coveredPoint);
        })) {
      return testing::AssertionSuccess();
    }
    RECT window{};
    GetWindowRect(meetingWindow_, &window);
    const HWND at = TopLevelAt(coveredPoint);
    wchar_t name[64] = {};
    GetClassNameW(at, name, 64);
    return testing::AssertionFailure()
           << "meeting window zoomed " << IsZoomed(meetingWindow_) << " topmost "
           << testbed::IsTopmost(meetingWindow_) << " at (" << window.left << "," << window.top
           << ")-(" << window.right << "," << window.bottom << "); at the covered point a "
           << testing::PrintToString(std::wstring(name)) << " topmost " << testbed::IsTopmost(at)
           << "; " << VisibleCovers().size() << " covers shown";
  }

  // The child drags the meeting window onto the second monitor.
  void MoveMeetingToSecond() {
    ShowWindow(meetingWindow_, SW_RESTORE);
    SetWindowPos(meetingWindow_, nullptr, 1400, 100, 600, 400, SWP_NOZORDER);
  }

  Process meeting_;
  HWND meetingWindow_ = nullptr;
  std::unique_ptr<forms::TApplication> app_;
  guardian::TfrmAssistant* assistant_ = nullptr;
};

TEST_F(MonitorsTest, MeetingOnFirst_SecondCoveredFirstNot) {
  StartController();
  ASSERT_TRUE(MeetingMaximisedOn(kFirst, kOnSecond));
  EXPECT_EQ(TopLevelAt(kOnFirst), meetingWindow_);
  const std::vector<HWND> covers = VisibleCovers();
  ASSERT_EQ(covers.size(), 1u);
  RECT bounds{};
  GetWindowRect(covers[0], &bounds);
  EXPECT_TRUE(Same(bounds, kSecond));
  // Neither a taskbar button nor activation.
  const LONG exStyle = GetWindowLongW(covers[0], GWL_EXSTYLE);
  EXPECT_EQ(exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE), WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
  EXPECT_EQ(GetWindowLongW(covers[0], GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
}

TEST_F(MonitorsTest, MeetingMovedToSecond_MaximisedThereAndTheCoverMovesToTheFirst) {
  StartController();
  ASSERT_TRUE(MeetingMaximisedOn(kFirst, kOnSecond));

  MoveMeetingToSecond();
  EXPECT_TRUE(MeetingMaximisedOn(kSecond, kOnFirst));
  EXPECT_EQ(TopLevelAt(kOnSecond), meetingWindow_);
  EXPECT_EQ(VisibleCovers().size(), 1u);
}

// Another program's window put over a cover without taking the foreground, which no window event
// tells: the tick raises the cover above it again.
TEST_F(MonitorsTest, OtherWindowPutOverACover_TheTickRaisesTheCover) {
  StartController();
  ASSERT_TRUE(MeetingMaximisedOn(kFirst, kOnSecond));
  Process other(testbed::BinDir() + L"\\meeting_standin.exe", L"--title Other");
  HWND window = nullptr;
  ASSERT_TRUE(testbed::WaitUntil(
      [&] { return (window = testbed::FindProcessWindow(other.Id(), L"MeetingStandIn")); }));
  // Shown without the foreground, which stays with the meeting window.
  RunFor(500ms);
  SetForegroundWindow(meetingWindow_);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  SetWindowPos(window, HWND_TOPMOST, kSecond.left + 100, kSecond.top + 100, 600, 400,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ASSERT_EQ(TopLevelAt({kSecond.left + 400, kSecond.top + 300}), window);
  ASSERT_EQ(GetForegroundWindow(), meetingWindow_);
  EXPECT_TRUE(RunUntil([&] { return CoverAt({kSecond.left + 400, kSecond.top + 300}); }, 2s));
}

TEST_F(MonitorsTest, SetupOpen_NoCoverVisible_BackOnceItCloses) {
  StartController();
  ASSERT_TRUE(MeetingMaximisedOn(kFirst, kOnSecond));

  assistant_->FrmSetup->Show();
  EXPECT_TRUE(RunUntil([] { return VisibleCovers().empty(); }));
  RunFor(600ms);  // a few ticks in setup mode
  EXPECT_TRUE(VisibleCovers().empty());

  assistant_->FrmSetup->Close();
  EXPECT_TRUE(RunUntil([] { return CoverAt(kOnSecond); }));
}

// The prompt opens in the middle of the first monitor, which is covered while the meeting window
// is on the second.
TEST_F(MonitorsTest, PromptOnACoveredMonitor_StaysAboveTheCover) {
  MoveMeetingToSecond();
  StartController();
  ASSERT_TRUE(MeetingMaximisedOn(kSecond, kOnFirst));

  const HWND prompt = assistant_->FrmPassword->Handle();
  bool shown = false;
  bool reachable = false;
  std::thread parent([&] {
    shown = Poll([&] { return IsWindowVisible(prompt) != FALSE; });
    Sleep(1000);  // several ticks with the prompt open
    const RECT promptRect = [&] {
      RECT r{};
      GetWindowRect(prompt, &r);
      return r;
    }();
    const POINT middle{(promptRect.left + promptRect.right) / 2,
                       (promptRect.top + promptRect.bottom) / 2};
    reachable = PtInRect(&kFirst, middle) && TopLevelAt(middle) == prompt;
    PostMessageW(prompt, WM_CLOSE, 0, 0);
  });
  winapi::Win32Clock clock;
  settings::InputPassword(*app_, assistant_->SettingsInForce(), clock, assistant_->FrmPassword);
  parent.join();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(reachable);
  EXPECT_TRUE(CoverAt(kOnFirst)) << "the prompt's monitor stays covered around it";
}

TEST_F(MonitorsTest, ClickOnACover_ActivatesNothing) {
  // A window of this program's under the cover, which the click must not reach.
  WNDCLASSW wc{};
  wc.lpfnWndProc = &ClickTarget::Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ClickTarget";
  RegisterClassW(&wc);
  winapi::UniqueHwnd beneath(CreateWindowExW(0, wc.lpszClassName, L"beneath", WS_POPUP | WS_VISIBLE,
                                             1500, 200, 600, 400, nullptr, nullptr, wc.hInstance,
                                             nullptr));
  StartController();
  ASSERT_TRUE(MeetingMaximisedOn(kFirst, kOnSecond));
  SetForegroundWindow(meetingWindow_);
  ASSERT_TRUE(RunUntil([&] { return GetForegroundWindow() == meetingWindow_; }));
  ClickTarget::clicks = 0;

  ASSERT_TRUE(testbed::XdotoolClick(kOnSecond, testbed::kLeftButton));
  // Wine may hand the foreground back to the meeting window soon after: watch it all along.
  HWND otherInFront = nullptr;
  RunUntil(
      [&] {
        if (HWND front = GetForegroundWindow(); front != meetingWindow_)
          otherInFront = front;
        return false;
      },
      1500ms);
  EXPECT_EQ(otherInFront, nullptr);
  EXPECT_EQ(GetForegroundWindow(), meetingWindow_);
  EXPECT_EQ(ClickTarget::clicks, 0);
  EXPECT_TRUE(CoverAt(kOnSecond));
}

TEST_F(MonitorsTest, ControllerGone_NoCoverLeft) {
  StartController();
  ASSERT_TRUE(MeetingMaximisedOn(kFirst, kOnSecond));

  assistant_ = nullptr;
  app_.reset();
  EXPECT_TRUE(VisibleCovers().empty());
  EXPECT_EQ(testbed::FindProcessWindow(GetCurrentProcessId(), kCoverClass), nullptr);
}

}  // namespace

namespace {

// The tray menu opened over the pinned meeting window, with the second monitor covered: nothing
// the guard raises goes over it while it is open, on this layout as on one monitor. The whole
// program runs in its own process here, as a parent meets it. The meeting window is full screen
// of its own, or maximised by the guard; a maximised one no longer fills its monitor while the
// menu is open (Wine restores it by itself at times, when a cover is raised over it), and a
// maximise asked for then would activate it, in the always-on-top group.
class TrayMenuOnTwoMonitors : public testing::TestWithParam<const wchar_t*> {};

TEST_P(TrayMenuOnTwoMonitors, StaysInSightOverThePinnedMeetingWindow) {
  ASSERT_EQ(Monitors().size(), 2u);
  testbed::StoreDigest(testbed::kSampleDigest);
  Process meeting(testbed::BinDir() + L"\\meeting_standin.exe", GetParam());
  HWND meetingWindow = nullptr;
  ASSERT_TRUE(testbed::WaitUntil([&] {
    return (meetingWindow = testbed::FindProcessWindow(meeting.Id(), L"MeetingStandIn"));
  }));
  Process guard(testbed::BinDir() + L"\\" + testbed::kProgramExe);
  ASSERT_TRUE(testbed::WaitUntil([&] {
    return testbed::IsTopmost(meetingWindow) && !testbed::WineTrayIcons().empty() &&
           testbed::FindProcessWindow(guard.Id(), kCoverClass) != nullptr;
  }));

  HWND menu = testbed::OpenTrayMenu(guard.Id());
  ASSERT_NE(menu, nullptr) << "no menu opened";
  // Not activated, and a window that is not maximised stays as it is.
  ShowWindowAsync(meetingWindow, SW_SHOWNOACTIVATE);
  // Five ticks.
  HWND covering = testbed::CoveringDuring(menu, 1s);
  wchar_t coveringClass[64] = {};
  GetClassNameW(covering, coveringClass, 64);
  EXPECT_EQ(covering, nullptr) << "the menu was covered by a window of class "
                               << testing::PrintToString(std::wstring(coveringClass));
  PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  testbed::ClearSettings();
}

INSTANTIATE_TEST_SUITE_P(Meeting, TrayMenuOnTwoMonitors, testing::Values(L"--full-screen", L""),
                         [](const auto& info) {
                           return std::string(*info.param != L'\0' ? "FullScreen" : "Maximised");
                         });

}  // namespace
