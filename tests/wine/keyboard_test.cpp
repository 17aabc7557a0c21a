// The keyboard filter under Wine's real keyboard: keys typed on the private display with xdotool
// reach a focused window of the test's own, or are dropped by a low-level hook. First the
// filter in this process, switched on and off by the test; then the program's own, on while it
// guards and off while its first-run setup dialog is open.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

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
