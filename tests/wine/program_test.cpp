// The whole program as a parent meets it under Wine: StudyFence.exe in its own process, its tray
// icon right-clicked for real, its menu answered with keys, the password typed in.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "RegExe.h"
#include "settings/PasswordHash.h"
#include "support/TestBed.h"
#include "support/Tray.h"

namespace {

using namespace std::chrono_literals;
using testbed::Process;
using testbed::WaitUntil;

constexpr const wchar_t* kPassword = testbed::kSamplePassword;
constexpr const wchar_t* kStored = testbed::kSampleStored;
constexpr const wchar_t* kMd5Digest = testbed::kSampleDigest;
constexpr wchar_t kSettingsKeyForRegExe[] = L"HKCU\\Software\\StudyFence";

// The menu's items as the keyboard reaches them from a fresh menu (Down skips the separator).
enum class Item { Setup = 1, About = 2, Exit = 3 };

std::wstring Exe(const wchar_t* name) {
  return testbed::BinDir() + L"\\" + name;
}

bool Visible(HWND hwnd) {
  return hwnd != nullptr && IsWindowVisible(hwnd);
}

class ProgramTest : public testing::Test {
 protected:
  void TearDown() override { testbed::ClearSettings(); }

  // With a password, in the PBKDF2 form that Save writes.
  void Start(bool withPassword) {
    if (withPassword)
      testbed::StoreDigest(kStored);
    else
      testbed::ClearSettings();
    StartProgram();
  }
  void StartProgram() {
    guard_ = Process(Exe(testbed::kProgramExe));
    ASSERT_TRUE(WaitUntil([&] { return Visible(Window(L"TfrmAssistant")); }));
    ASSERT_TRUE(WaitUntil([] { return !testbed::WineTrayIcons().empty(); }));
  }

  HWND Window(const wchar_t* className) const {
    return testbed::FindProcessWindow(guard_.Id(), className);
  }

  // Right-clicks the tray icon and picks the item from the menu that opens. A click that lands
  // while Wine's tray window is still laying out its icons opens nothing; like a user, it clicks
  // again. The meeting window, raised whenever a window event comes, may cover the tray.
  void Choose(Item item) {
    HWND menu = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenMenu(menu));
    Pick(menu, item);
  }
  void OpenMenu(HWND& menu) {
    menu = nullptr;
    for (int attempt = 0; attempt < 3 && menu == nullptr; ++attempt) {
      testbed::RaiseWineTray();
      const std::vector<HWND> icons = testbed::WineTrayIcons();
      ASSERT_EQ(icons.size(), 1u);
      ASSERT_TRUE(testbed::XdotoolClick(testbed::Centre(icons[0]), testbed::kRightButton));
      WaitUntil([&] { return (menu = testbed::MenuWindowOf(guard_.Id())) != nullptr; }, 3s);
    }
    ASSERT_NE(menu, nullptr) << "no menu opened";
  }
  void Pick(HWND menu, Item item) {
    for (int i = 0; i < static_cast<int>(item); ++i)
      PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(menu); }));
  }

  // Waits for the password prompt in front and answers it: the entry, then Enter, into its field.
  // The keys are posted to the field rather than typed at whatever is in front: Wine lets the
  // meeting program's queued activation take the foreground back from the prompt, which Windows'
  // foreground lock does not allow a background program. (Typing itself is covered in-process.)
  void AnswerPrompt(const std::wstring& entry) {
    HWND prompt = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      prompt = Window(L"TFrmPassword");
      return Visible(prompt) && GetForegroundWindow() == prompt;
    })) << "no prompt in front";
    HWND field = FindWindowExW(prompt, nullptr, L"Edit", nullptr);
    ASSERT_NE(field, nullptr);
    for (wchar_t c : entry)
      PostMessageW(field, WM_CHAR, c, 0);
    PostMessageW(field, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(field, WM_KEYUP, VK_RETURN, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(prompt); }));
  }

  HWND StartMeeting(Process& meeting, const std::wstring& args = L"") {
    meeting = Process(Exe(L"meeting_standin.exe"), args);
    HWND hwnd = nullptr;
    WaitUntil([&] { return (hwnd = testbed::FindProcessWindow(meeting.Id(), L"MeetingStandIn")); });
    return hwnd;
  }

  Process guard_;
};

TEST_F(ProgramTest, FirstRun_ShowsTheSetupDialogWithoutAPrompt) {
  Start(/*withPassword=*/false);
  EXPECT_TRUE(WaitUntil([&] { return Visible(Window(L"TFrmSetup")); }));
  EXPECT_FALSE(Visible(Window(L"TFrmPassword")));
}

// With no password stored there is nothing to unlock: the first-run setup dialog closed unsaved
// must not lock the parent out of the settings and the exit.
TEST_F(ProgramTest, NoPasswordStored_SettingsOpenAndExitEndsWithoutAPrompt) {
  Start(/*withPassword=*/false);
  HWND setup = Window(L"TFrmSetup");
  ASSERT_TRUE(WaitUntil([&] { return Visible(setup); }));
  PostMessageW(setup, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(setup); }));

  Choose(Item::Setup);
  EXPECT_TRUE(WaitUntil([&] { return Visible(setup); }));
  EXPECT_FALSE(Visible(Window(L"TFrmPassword")));
  PostMessageW(setup, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(setup); }));

  Choose(Item::Exit);
  EXPECT_EQ(guard_.WaitForExit(15s), 0u);
  EXPECT_TRUE(WaitUntil([] { return testbed::WineTrayIcons().empty(); }));
}

TEST_F(ProgramTest, Setup_RightPassword_OpensTheDialogWithEmptyFields) {
  Start(/*withPassword=*/true);
  Choose(Item::Setup);
  AnswerPrompt(kPassword);
  HWND setup = Window(L"TFrmSetup");
  ASSERT_TRUE(WaitUntil([&] { return Visible(setup); }));
  // The password field is the dialog's only edit and the status line is empty.
  HWND edit = FindWindowExW(setup, nullptr, L"Edit", nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetWindowTextLengthW(edit), 0);
}

TEST_F(ProgramTest, Setup_WrongPassword_DoesNothing) {
  Start(/*withPassword=*/true);
  Choose(Item::Setup);
  AnswerPrompt(L"wrong");
  testbed::Pump(400ms);
  EXPECT_FALSE(Visible(Window(L"TFrmSetup")));
}

// An installation from before the PBKDF2 form: its digest still unlocks, and the first unlock
// stores the same password in the new form, which the running program takes over at once.
TEST_F(ProgramTest, Md5DigestSetWithRegExe_UnlocksAndIsUpgraded) {
  testbed::ClearSettings();
  ASSERT_TRUE(regexe::AddString(kSettingsKeyForRegExe, L"password", kMd5Digest));
  StartProgram();
  EXPECT_FALSE(Visible(Window(L"TFrmSetup")));

  Choose(Item::Setup);
  AnswerPrompt(kPassword);
  HWND setup = Window(L"TFrmSetup");
  ASSERT_TRUE(WaitUntil([&] { return Visible(setup); }));
  const auto seen = regexe::QueryValue(kSettingsKeyForRegExe, L"password");
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->type, L"REG_SZ");
  EXPECT_EQ(settings::FormOf(seen->data), settings::PasswordForm::Pbkdf2)
      << testing::PrintToString(seen->data);
  EXPECT_TRUE(settings::VerifyPassword(kPassword, seen->data));
  EXPECT_EQ(seen->data.find(kMd5Digest), std::wstring::npos);
  PostMessageW(setup, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(setup); }));

  Choose(Item::Exit);
  AnswerPrompt(L"wrong");
  EXPECT_EQ(guard_.WaitForExit(1s), static_cast<DWORD>(STILL_ACTIVE));
  Choose(Item::Exit);
  AnswerPrompt(kPassword);
  EXPECT_EQ(guard_.WaitForExit(15s), 0u);
}

TEST_F(ProgramTest, About_NeedsNoPassword_OneWindow_CoveredByTheMeetingWindow) {
  Process meeting;
  HWND meetingWindow = StartMeeting(meeting);
  Start(/*withPassword=*/true);

  Choose(Item::About);
  HWND about = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return Visible(about = Window(L"TAboutBox")); }));
  EXPECT_FALSE(Visible(Window(L"TFrmPassword")));
  // Not exempt: the next tick raises the meeting window over it.
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == meetingWindow; }, 2s));
  EXPECT_TRUE(testbed::IsTopmost(meetingWindow));
  EXPECT_FALSE(testbed::IsTopmost(about));

  Choose(Item::About);
  testbed::Pump(300ms);
  EXPECT_EQ(Window(L"TAboutBox"), about);
  int aboutWindows = 0;
  for (HWND w = FindWindowW(L"TAboutBox", nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, L"TAboutBox", nullptr)) {
    ++aboutWindows;
  }
  EXPECT_EQ(aboutWindows, 1);
}

// The menu is in the always-on-top group like the pinned meeting window; while it is open the
// ticks must leave the meeting window below it, or the parent chooses blind.
TEST_F(ProgramTest, TrayMenuOverAPinnedMeetingWindow_StaysInSightAndItsItemWorks) {
  Process meeting;
  // Full screen by itself: a maximise request, which activates the window and so lifts it over
  // the menu too, is not at stake here (and Wine may drop a maximised window to its normal size).
  HWND meetingWindow = StartMeeting(meeting, L"--full-screen");
  Start(/*withPassword=*/true);
  ASSERT_TRUE(WaitUntil([&] { return testbed::IsTopmost(meetingWindow); }));

  HWND menu = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenMenu(menu));
  const POINT centre = testbed::Centre(menu);
  HWND covering = nullptr;
  // Five ticks; a look at every step, so that a tick that covers it only for a while is seen too.
  WaitUntil(
      [&] {
        HWND at = WindowFromPoint(centre);
        if (at != menu && covering == nullptr)
          covering = at;
        return false;
      },
      1s);
  wchar_t coveringClass[64] = {};
  GetClassNameW(covering, coveringClass, 64);
  EXPECT_EQ(covering, nullptr) << "the menu was covered by a window of class "
                               << testing::PrintToString(std::wstring(coveringClass));
  EXPECT_TRUE(IsWindowVisible(menu));

  Pick(menu, Item::About);
  EXPECT_TRUE(WaitUntil([&] { return Visible(Window(L"TAboutBox")); }));
}

TEST_F(ProgramTest, Exit_RightPassword_EndsWithZero_IconGone_MeetingReleasedButMaximised) {
  Process meeting;
  HWND meetingWindow = StartMeeting(meeting);
  Start(/*withPassword=*/true);
  ASSERT_TRUE(
      WaitUntil([&] { return IsZoomed(meetingWindow) && testbed::IsTopmost(meetingWindow); }));

  Choose(Item::Exit);
  AnswerPrompt(kPassword);
  // Wine without a window manager waits up to 2 s for each captioned window it hides or destroys
  // (it expects the window manager to confirm), so ending takes a few seconds here.
  EXPECT_EQ(guard_.WaitForExit(15s), 0u);
  EXPECT_TRUE(WaitUntil([] { return testbed::WineTrayIcons().empty(); }));
  EXPECT_TRUE(WaitUntil([&] { return !testbed::IsTopmost(meetingWindow); }));
  // Stays maximised: the release keeps size and place (and the program never sends a restore).
  // (IsZoomed itself
  // is no witness here: without a window manager Wine sometimes drops a maximised window back to
  // its normal size on a z-order change from another program, which Windows never does.)
  const auto released =
      reinterpret_cast<UINT_PTR>(GetPropW(meetingWindow, L"StandIn.ReleaseFlags"));
  EXPECT_NE(released, 0u) << "no release from the always-on-top group";
  EXPECT_EQ(released & (SWP_NOMOVE | SWP_NOSIZE), static_cast<UINT_PTR>(SWP_NOMOVE | SWP_NOSIZE));

  // A copy started after a normal exit runs normally.
  Process next(Exe(testbed::kProgramExe));
  EXPECT_EQ(next.WaitForExit(1500ms), static_cast<DWORD>(STILL_ACTIVE));
}

TEST_F(ProgramTest, Exit_WrongPassword_LeavesEverythingRunning) {
  Process meeting;
  HWND meetingWindow = StartMeeting(meeting);
  Start(/*withPassword=*/true);

  Choose(Item::Exit);
  AnswerPrompt(L"wrong");
  EXPECT_EQ(guard_.WaitForExit(1s), static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(testbed::WineTrayIcons().size(), 1u);
  // Still guarding: the meeting window covers the screen (what the guard keeps up; without a
  // window manager Wine may clear the maximised state of a full-size window on a z-order change),
  // and Task Manager coming to the front is minimised.
  EXPECT_TRUE(WaitUntil([&] { return testbed::CoversScreen(meetingWindow); }));
  Process taskmgr(Exe(L"taskmgr_standin.exe"));
  HWND taskWindow = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    return (taskWindow = testbed::FindProcessWindow(taskmgr.Id(), L"TaskManagerWindow"));
  }));
  SetForegroundWindow(taskWindow);
  EXPECT_TRUE(WaitUntil([&] { return IsIconic(taskWindow) != FALSE; }, 5s));
}

TEST_F(ProgramTest, SecondCopy_ShowsItsIconThenEndsWithZero_LeavingOneIcon) {
  Start(/*withPassword=*/true);
  Process second(Exe(testbed::kProgramExe));
  EXPECT_EQ(second.WaitForExit(10s), 0u);
  EXPECT_TRUE(WaitUntil([] { return testbed::WineTrayIcons().size() == 1; }));
  EXPECT_TRUE(guard_.Running());
}

}  // namespace
