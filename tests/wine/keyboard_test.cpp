// The keyboard filter under Wine's real keyboard: keys typed on the private display with xdotool
// reach a focused window of the test's own, or are dropped by a low-level hook. First the
// filter in this process, switched on and off by the test, and its hook set again; then the
// program's own, on while it guards and off while its first-run setup dialog is open, and set
// again after a resume.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "guardian/KeyboardGuard.h"
#include "support/KeyRecorder.h"
#include "support/TestBed.h"
#include "support/Xdotool.h"

namespace {

using namespace std::chrono_literals;
using testbed::KeyRecorder;

struct KeysCase {
  const char* name;
  const wchar_t* keys;  // xdotool's syntax
  // The key that reaches the window unless the filter drops it: what the shortcut acts on.
  UINT reaching;
  bool droppedWhileGuarding;
};

void PrintTo(const KeysCase& c, std::ostream* os) {
  *os << c.name;
}

class KeysTest : public testing::TestWithParam<KeysCase> {};

// Both ways round in each case: what the window gets with the filter off shows that the keys
// arrive at all, so that their absence with the filter on is the filter's doing.
TEST_P(KeysTest, GuardedAsTheTableSays_AllReachTheWindowWithTheFilterOff) {
  const KeysCase& c = GetParam();
  guardian::KeyboardGuard guard;
  ASSERT_TRUE(guard.Hooked());
  KeyRecorder window;
  ASSERT_TRUE(window.TakeFocus());

  ASSERT_TRUE(window.Type(c.keys)) << "the marker key never came";
  EXPECT_TRUE(window.Received(c.reaching)) << "filter off, the window got" << window.Log();

  guard.SetGuarding(true);
  ASSERT_TRUE(window.Type(c.keys)) << "the marker key never came";
  EXPECT_EQ(window.Received(c.reaching), !c.droppedWhileGuarding)
      << "filter on, the window got" << window.Log();
}

const KeysCase kKeysCases[] = {
    {"Typing_Passes", L"h e l l o", 'H', false},
    {"AltAlone_Passes", L"alt", VK_MENU, false},
    {"CtrlC_Passes", L"ctrl+c", 'C', false},
    // It closes the meeting window, and the locked screen takes over.
    {"AltF4_Passes", L"alt+F4", VK_F4, false},
    {"WindowsKey_Dropped", L"super", VK_LWIN, true},
    {"WinR_Dropped", L"super+r", 'R', true},
    {"WinTab_Dropped", L"super+Tab", VK_TAB, true},
    {"AltTab_Dropped", L"alt+Tab", VK_TAB, true},
    {"AltEsc_Dropped", L"alt+Escape", VK_ESCAPE, true},
    {"CtrlEsc_Dropped", L"ctrl+Escape", VK_ESCAPE, true},
    {"CtrlShiftEsc_Dropped", L"ctrl+shift+Escape", VK_ESCAPE, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeysTest, testing::ValuesIn(kKeysCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DesktopSwitchTest : public testing::Test {
 protected:
  // A key left held on the display would reach every later test.
  void TearDown() override {
    testbed::RunXdotool(L"keyup super");
    testbed::Pump(500ms);
  }
};

// Win+L: the Windows key is released on the lock screen, where no hook sees it. Were it still
// held for the filter, every key after the unlock would be dropped.
TEST_F(DesktopSwitchTest, WindowsKeyHeldAcrossTheSwitch_TypingPassesAfterIt) {
  guardian::KeyboardGuard guard;
  ASSERT_TRUE(guard.Hooked());
  guard.SetGuarding(true);
  KeyRecorder window;
  ASSERT_TRUE(window.TakeFocus());

  ASSERT_TRUE(testbed::RunXdotool(L"keydown super"));
  // A dropped key leaves no trace to wait for.
  testbed::Pump(1s);
  // As Windows announces it when the lock screen comes, and again when it goes.
  NotifyWinEvent(EVENT_SYSTEM_DESKTOPSWITCH, GetDesktopWindow(), OBJID_WINDOW, CHILDID_SELF);
  testbed::Pump(500ms);

  ASSERT_TRUE(window.Type(L"r")) << "the marker key never came: keys still dropped";
  EXPECT_TRUE(window.Received('R')) << window.Log();
}

// --- the hook set again ------------------------------------------------------------------------

// A low-level hook of the test's own, set after the guard's on a thread of its own, that passes
// every key on and notes the presses it saw. The newest hook is asked first (Windows and Wine
// alike), so it sees the keys the guard drops only while the guard's hook is the older one: once
// it no longer sees them, the guard's hook was set anew.
class LaterHook {
 public:
  LaterHook() {
    std::promise<DWORD> started;
    std::future<DWORD> id = started.get_future();
    thread_ = std::thread([this, &started] {
      MSG msg;
      PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
      tLater = this;
      winapi::UniqueHhook hook(
          SetWindowsHookExW(WH_KEYBOARD_LL, &Proc, GetModuleHandleW(nullptr), 0));
      started.set_value(hook ? GetCurrentThreadId() : 0);
      while (hook && GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    });
    threadId_ = id.get();
  }
  ~LaterHook() {
    if (threadId_ != 0)
      PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  LaterHook(const LaterHook&) = delete;
  LaterHook& operator=(const LaterHook&) = delete;

  bool Hooked() const { return threadId_ != 0; }
  bool Saw(UINT virtualKey) const { return seen_[virtualKey & 0xff].load(); }
  void Forget() {
    for (auto& seen : seen_)
      seen.store(false);
  }

 private:
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
    const auto& event = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (code == HC_ACTION && (event.flags & LLKHF_UP) == 0)
      tLater->seen_[event.vkCode & 0xff].store(true);
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static thread_local LaterHook* tLater;
  std::array<std::atomic<bool>, 256> seen_{};
  DWORD threadId_ = 0;
  std::thread thread_;
};

thread_local LaterHook* LaterHook::tLater = nullptr;

struct SetAgainCase {
  const char* name;
  void (*setAgain)(guardian::KeyboardGuard&);
};

void PrintTo(const SetAgainCase& c, std::ostream* os) {
  *os << c.name;
}

class SetAgainTest : public testing::TestWithParam<SetAgainCase> {};

TEST_P(SetAgainTest, GuardsHookAskedFirstAgain_ShortcutStillDroppedTypingPasses) {
  guardian::KeyboardGuard guard;
  ASSERT_TRUE(guard.Hooked());
  guard.SetGuarding(true);
  LaterHook later;
  ASSERT_TRUE(later.Hooked());
  KeyRecorder window;
  ASSERT_TRUE(window.TakeFocus());
  ASSERT_TRUE(window.Type(L"super+r"));
  ASSERT_TRUE(later.Saw('R')) << "the later hook was not asked first";
  ASSERT_FALSE(window.Received('R')) << window.Log();

  GetParam().setAgain(guard);
  // The hook's thread sets it when it next runs its loop.
  testbed::Pump(500ms);
  later.Forget();
  ASSERT_TRUE(window.Type(L"super+r h"));
  EXPECT_FALSE(later.Saw('R')) << "the guard's hook was not set again";
  EXPECT_TRUE(later.Saw('H'));
  EXPECT_FALSE(window.Received('R')) << window.Log();
  EXPECT_TRUE(window.Received('H')) << window.Log();
}

const SetAgainCase kSetAgainCases[] = {
    // What the controller does once a minute and after a resume.
    {"Asked", [](guardian::KeyboardGuard& guard) { guard.SetAgain(); }},
    {"DesktopSwitched",
     [](guardian::KeyboardGuard&) {
       NotifyWinEvent(EVENT_SYSTEM_DESKTOPSWITCH, GetDesktopWindow(), OBJID_WINDOW, CHILDID_SELF);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SetAgainTest, testing::ValuesIn(kSetAgainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No moment of the change lets a shortcut through, and none drops a key that passes.
TEST(SetAgainWhileTypingTest, SetAgainAndAgain_ShortcutsDroppedTypingPasses) {
  guardian::KeyboardGuard guard;
  ASSERT_TRUE(guard.Hooked());
  guard.SetGuarding(true);
  KeyRecorder window;
  ASSERT_TRUE(window.TakeFocus());
  std::atomic<bool> typing{true};
  std::thread setter([&] {
    while (typing.load()) {
      guard.SetAgain();
      Sleep(1);
    }
  });
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(window.Type(L"super+r h ctrl+Escape i alt+Tab")) << "round " << round;
    EXPECT_FALSE(window.Received(VK_LWIN)) << "round " << round << window.Log();
    EXPECT_FALSE(window.Received('R')) << "round " << round << window.Log();
    EXPECT_FALSE(window.Received(VK_ESCAPE)) << "round " << round << window.Log();
    EXPECT_FALSE(window.Received(VK_TAB)) << "round " << round << window.Log();
    EXPECT_TRUE(window.Received('H')) << "round " << round << window.Log();
    EXPECT_TRUE(window.Received('I')) << "round " << round << window.Log();
  }
  typing.store(false);
  setter.join();
}

// --- the program's own filter --------------------------------------------------------------------

class ProgramKeysTest : public testing::Test {
 protected:
  void TearDown() override { testbed::ClearSettings(); }

  // Returns once the window of that class is shown; the program sets its hook before it shows
  // any window.
  void StartGuard(const wchar_t* shownClass) {
    guard_ = testbed::Process(testbed::BinDir() + L"\\" + testbed::kProgramExe);
    ASSERT_TRUE(guard_.Started());
    ASSERT_TRUE(testbed::WaitUntil([&] {
      HWND window = testbed::FindProcessWindow(guard_.Id(), shownClass);
      return window != nullptr && IsWindowVisible(window);
    }));
  }

  testbed::Process guard_;
};

TEST_F(ProgramKeysTest, Guarding_WinRDroppedTypingPasses) {
  testbed::StoreDigest(testbed::kSampleDigest);
  // No meeting window: the screens stay free for the test's window.
  testbed::StoreLockWithoutMeeting(false);
  StartGuard(L"TfrmAssistant");
  KeyRecorder window;
  ASSERT_TRUE(window.TakeFocus());

  ASSERT_TRUE(window.Type(L"super+r"));
  EXPECT_FALSE(window.Received(VK_LWIN)) << window.Log();
  EXPECT_FALSE(window.Received('R')) << window.Log();
  ASSERT_TRUE(window.Type(L"h i"));
  EXPECT_TRUE(window.Received('H')) << window.Log();
}

// Asleep, the system may have removed the hook: woken, the guard sets it again.
TEST_F(ProgramKeysTest, Resumed_HookSetAgainShortcutStillDropped) {
  testbed::StoreDigest(testbed::kSampleDigest);
  testbed::StoreLockWithoutMeeting(false);
  StartGuard(L"TfrmAssistant");
  LaterHook later;
  ASSERT_TRUE(later.Hooked());
  KeyRecorder window;
  ASSERT_TRUE(window.TakeFocus());
  ASSERT_TRUE(window.Type(L"super+r"));
  ASSERT_TRUE(later.Saw('R')) << "the later hook was not asked first";

  DWORD_PTR answer = 0;
  ASSERT_NE(
      SendMessageTimeoutW(testbed::FindProcessWindow(guard_.Id(), L"TfrmAssistant"),
                          WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0, SMTO_NORMAL, 10'000, &answer),
      0);
  testbed::Pump(500ms);
  later.Forget();
  ASSERT_TRUE(window.Type(L"super+r h"));
  EXPECT_FALSE(later.Saw('R')) << "the guard's hook was not set again";
  EXPECT_FALSE(window.Received('R')) << window.Log();
  EXPECT_TRUE(window.Received('H')) << window.Log();
}

// Nothing to guard before a password is stored; the parent is at work in the setup dialog.
TEST_F(ProgramKeysTest, FirstRun_WinRPasses) {
  testbed::ClearSettings();
  StartGuard(L"TFrmSetup");
  KeyRecorder window;
  ASSERT_TRUE(window.TakeFocus());

  ASSERT_TRUE(window.Type(L"super+r"));
  EXPECT_TRUE(window.Received(VK_LWIN)) << window.Log();
  EXPECT_TRUE(window.Received('R')) << window.Log();
}

}  // namespace
