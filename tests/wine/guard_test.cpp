// The guard against real windows: StudyFence.exe, a stand-in meeting program and a stand-in Task
// Manager, each its own process, under the real window manager.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>

#include "support/TestBed.h"
#include "support/Tray.h"

namespace {

using namespace std::chrono_literals;
using testbed::Process;
using testbed::WaitUntil;

constexpr const wchar_t* kSomeDigest = testbed::kSampleDigest;

std::wstring Exe(const wchar_t* name) {
  return testbed::BinDir() + L"\\" + name;
}

bool Pinned(HWND hwnd) {
  return IsZoomed(hwnd) && testbed::IsTopmost(hwnd);
}

class GuardTest : public testing::Test {
 protected:
  // A stored password keeps the first-run setup dialog (which releases the meeting window) away.
  void SetUp() override { testbed::StoreDigest(kSomeDigest); }
  void TearDown() override { testbed::ClearSettings(); }

  HWND StartMeeting(Process& process, const std::wstring& args = L"") {
    process = Process(Exe(L"meeting_standin.exe"), args);
    HWND hwnd = nullptr;
    WaitUntil([&] { return (hwnd = testbed::FindProcessWindow(process.Id(), L"MeetingStandIn")); });
    return hwnd;
  }
  HWND StartTaskManager(Process& process) {
    process = Process(Exe(L"taskmgr_standin.exe"));
    HWND hwnd = nullptr;
    WaitUntil(
        [&] { return (hwnd = testbed::FindProcessWindow(process.Id(), L"TaskManagerWindow")); });
    return hwnd;
  }
  // Returns once the controller is shown: its showing takes the foreground, which would otherwise
  // race with a window the test brings to the front.
  void StartGuard() {
    guard_ = Process(Exe(testbed::kProgramExe));
    ASSERT_TRUE(guard_.Started());
    ASSERT_TRUE(WaitUntil([&] {
      HWND controller = testbed::FindProcessWindow(guard_.Id(), L"TfrmAssistant");
      return controller != nullptr && IsWindowVisible(controller);
    }));
  }

  Process guard_;
};

TEST_F(GuardTest, MeetingWindow_BecomesTopmostAndMaximised) {
  Process meeting;
  HWND window = StartMeeting(meeting);
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(IsZoomed(window));

  StartGuard();
  EXPECT_TRUE(WaitUntil([&] { return Pinned(window); }, 5s));
}

// The other screens' covers (monitors_test) have no place on a display of one monitor.
TEST_F(GuardTest, OneMonitor_NoCover) {
  ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  Process meeting;
  HWND window = StartMeeting(meeting);
  StartGuard();
  ASSERT_TRUE(WaitUntil([&] { return Pinned(window); }, 5s));
  testbed::Pump(1000ms);  // several ticks
  EXPECT_EQ(testbed::FindProcessWindow(guard_.Id(), L"TStudyFenceCover"), nullptr);
}

TEST_F(GuardTest, SameTitledWindowWithoutChild_IsLeftAlone) {
  Process impostor;
  HWND window = StartMeeting(impostor, L"--no-child");
  ASSERT_NE(window, nullptr);

  StartGuard();
  testbed::Pump(1500ms);  // several ticks
  EXPECT_FALSE(IsZoomed(window));
  EXPECT_FALSE(testbed::IsTopmost(window));
}

TEST_F(GuardTest, MinimisedMeetingWindow_IsMaximisedAgain) {
  Process meeting;
  HWND window = StartMeeting(meeting);
  StartGuard();
  ASSERT_TRUE(WaitUntil([&] { return Pinned(window); }, 5s));

  // The guard restores it within about 80 ms (measured): a poll at the usual step could miss that
  // it was minimised at all.
  PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(window) != FALSE; }, 2s, 1ms));
  EXPECT_TRUE(WaitUntil([&] { return Pinned(window) && !IsIconic(window); }, 5s));
}

TEST_F(GuardTest, TaskManagerInFront_IsMinimisedWithoutMeetingWindow) {
  StartGuard();
  Process taskmgr;
  HWND window = StartTaskManager(taskmgr);
  ASSERT_NE(window, nullptr);
  SetForegroundWindow(window);
  EXPECT_TRUE(WaitUntil([&] { return IsIconic(window) != FALSE; }, 5s));
}

TEST_F(GuardTest, TaskManagerInFront_IsMinimisedWithMeetingWindow) {
  Process meeting;
  HWND meetingWindow = StartMeeting(meeting);
  StartGuard();
  ASSERT_TRUE(WaitUntil([&] { return Pinned(meetingWindow); }, 5s));

  Process taskmgr;
  HWND window = StartTaskManager(taskmgr);
  SetForegroundWindow(window);
  EXPECT_TRUE(WaitUntil([&] { return IsIconic(window) != FALSE; }, 5s));
  EXPECT_TRUE(WaitUntil([&] { return Pinned(meetingWindow); }, 2s))
      << "zoomed " << IsZoomed(meetingWindow) << " topmost " << testbed::IsTopmost(meetingWindow);
}

TEST_F(GuardTest, TaskManagerBehind_IsLeftAlone) {
  Process taskmgr;
  HWND window = StartTaskManager(taskmgr);
  Process meeting;
  HWND meetingWindow = StartMeeting(meeting);
  SetForegroundWindow(meetingWindow);
  ASSERT_NE(GetForegroundWindow(), window);

  StartGuard();
  ASSERT_TRUE(WaitUntil([&] { return Pinned(meetingWindow); }, 5s));
  testbed::Pump(1000ms);
  EXPECT_FALSE(IsIconic(window));
}

TEST_F(GuardTest, HungMeetingProgram_DoesNotStopTheGuard) {
  Process meeting;
  HWND meetingWindow = StartMeeting(meeting, L"--hang-after 1500");
  StartGuard();
  ASSERT_TRUE(WaitUntil([&] { return Pinned(meetingWindow); }, 5s));
  Sleep(2000);  // the meeting program no longer handles anything

  // Task Manager in front makes the tick minimise it and then raise the meeting window. A raise
  // that waited for the hung program would freeze the guard after that first minimise, so Task
  // Manager is brought back and must be minimised again.
  Process taskmgr;
  HWND window = StartTaskManager(taskmgr);
  for (int round = 0; round < 2; ++round) {
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(window) != FALSE; }, 5s)) << "round " << round;
  }
}

// A child's program hides the meeting window and suspends the meeting program: nothing the guard
// asks of that window may wait for it. The screens lock, and the parent still reaches the tray.
TEST_F(GuardTest, MeetingProgramHiddenAndSuspended_ScreensLockAndTrayMenuStillOpens) {
  Process meeting;
  HWND window = StartMeeting(meeting);
  StartGuard();
  ASSERT_TRUE(WaitUntil([&] { return Pinned(window) && !testbed::WineTrayIcons().empty(); }, 5s));

  Process meddler(Exe(L"meddler_standin.exe"), L"--hide --suspend");
  ASSERT_EQ(meddler.WaitForExit(10s), 0u);
  ASSERT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(WaitUntil(
      [&] {
        HWND cover = testbed::FindProcessWindow(guard_.Id(), L"TStudyFenceCover");
        return cover != nullptr && IsWindowVisible(cover);
      },
      2s))
      << "the screens did not lock";
  HWND menu = testbed::OpenTrayMenu(guard_.Id());
  EXPECT_NE(menu, nullptr) << "the tray menu did not open";
  if (menu != nullptr)
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}

// A colour key cuts holes in the meeting window wherever it draws that colour.
TEST_F(GuardTest, ColourKeyedMeetingWindow_IsMadeOpaque) {
  Process meeting;
  HWND window = StartMeeting(meeting);
  StartGuard();
  ASSERT_TRUE(WaitUntil([&] { return Pinned(window); }, 5s));

  Process meddler(Exe(L"meddler_standin.exe"), L"--colour-key");
  ASSERT_EQ(meddler.WaitForExit(10s), 0u);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        return GetLayeredWindowAttributes(window, &key, &alpha, &flags) &&
               (flags & LWA_COLORKEY) == 0 && (flags & LWA_ALPHA) != 0 && alpha == 255;
      },
      2s))
      << "flags " << flags << " alpha " << static_cast<int>(alpha);
}

TEST_F(GuardTest, Controller_IsShownInvisiblyAndWithoutTaskbarButton) {
  StartGuard();
  HWND controller = testbed::FindProcessWindow(guard_.Id(), L"TfrmAssistant");
  const LONG exStyle = GetWindowLongW(controller, GWL_EXSTYLE);
  EXPECT_EQ(exStyle & ~WS_EX_LAYERED, WS_EX_TOOLWINDOW);
  EXPECT_TRUE(exStyle & WS_EX_LAYERED);

  // The window that would carry the taskbar button is hidden and tool-styled once a form shows.
  HWND appWindow = testbed::FindProcessWindow(guard_.Id(), L"TApplication");
  ASSERT_NE(appWindow, nullptr);
  EXPECT_FALSE(IsWindowVisible(appWindow));
  // The window manager itself adds the edge style to a captioned window, as Windows does.
  EXPECT_EQ(GetWindowLongW(appWindow, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, WS_EX_TOOLWINDOW);
  wchar_t title[64] = {};
  GetWindowTextW(appWindow, title, 64);
  EXPECT_STREQ(title, L"StudyFence");
}

class SingleInstanceTest : public GuardTest {};

TEST_F(SingleInstanceTest, SecondCopy_EndsAtOnceWithExitCodeZero) {
  StartGuard();

  Process second(Exe(testbed::kProgramExe));
  EXPECT_EQ(second.WaitForExit(10s), 0u);
  testbed::Pump(500ms);
  EXPECT_TRUE(guard_.Running());
}

TEST_F(SingleInstanceTest, CopyStartedAfterTheFirstEnded_Runs) {
  StartGuard();
  guard_.Kill();  // leaves the mutex abandoned, which must not count as a running copy

  Process next(Exe(testbed::kProgramExe));
  EXPECT_EQ(next.WaitForExit(1500ms), static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_TRUE(next.Running());
}

}  // namespace
