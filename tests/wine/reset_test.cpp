// The administrator's reset, StudyFence.exe /reset, as a parent meets it under Wine: its question
// answered with a real click, a running guard ended through the running copies' channel, and the
// protected store in the registry's 64-bit view cleared of the password and its attempts only.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "guardian/PasswordResetCommand.h"
#include "settings/StoreNames.h"
#include "support/TestBed.h"
#include "support/Tray.h"
#include "winapi/Win32Handles.h"

namespace {

using namespace std::chrono_literals;
using testbed::Process;
using testbed::WaitUntil;

constexpr wchar_t kMessageBoxClass[] = L"#32770";
constexpr wchar_t kCaption[] = L"StudyFence";
constexpr DWORD kFailedAttempts = 3;
constexpr std::uint64_t kRetryAfter = 133'000'000'000'000'000;
constexpr DWORD kLockOff = 0;
constexpr wchar_t kMeetingPath[] = L"C:\\Program Files\\Tencent\\WeMeet\\wemeetapp.exe";
constexpr DWORD kClickTimeoutMs = 5000;

std::wstring Exe(const wchar_t* name) {
  return testbed::BinDir() + L"\\" + name;
}

bool SetProtected(const wchar_t* name, DWORD type, const void* data, DWORD size) {
  return testbed::StoreValue(name, type, data, size);
}

bool SetProtectedString(const wchar_t* name, const wchar_t* text) {
  return SetProtected(name, REG_SZ, text,
                      static_cast<DWORD>((std::wstring(text).size() + 1) * sizeof(wchar_t)));
}

bool HasProtected(const wchar_t* name) {
  return testbed::GetStoredValue(name, RRF_RT_ANY, nullptr, nullptr) == ERROR_SUCCESS;
}

std::wstring CaptionOf(HWND hwnd) {
  wchar_t text[64] = {};
  GetWindowTextW(hwnd, text, 64);
  return text;
}

class ResetTest : public testing::Test {
 protected:
  void SetUp() override {
    testbed::ClearSettings();
    // The protected store as the guard leaves it after wrong entries.
    ASSERT_TRUE(SetProtectedString(settings::kPasswordValue, testbed::kSampleStored));
    ASSERT_TRUE(SetProtected(settings::kFailedAttemptsValue, REG_DWORD, &kFailedAttempts,
                             sizeof kFailedAttempts));
    ASSERT_TRUE(
        SetProtected(settings::kRetryAfterValue, REG_QWORD, &kRetryAfter, sizeof kRetryAfter));
    ASSERT_TRUE(
        SetProtected(settings::kLockWithoutMeetingValue, REG_DWORD, &kLockOff, sizeof kLockOff));
    ASSERT_TRUE(SetProtectedString(settings::kMeetingPathValue, kMeetingPath));
  }
  void TearDown() override { testbed::ClearSettings(); }

  void StartGuard() {
    guard_ = Process(Exe(testbed::kProgramExe));
    ASSERT_TRUE(WaitUntil([&] {
      HWND controller = testbed::FindProcessWindow(guard_.Id(), L"TfrmAssistant");
      return controller != nullptr && IsWindowVisible(controller);
    }));
    ASSERT_TRUE(WaitUntil([] { return testbed::WineTrayIcons().size() == 1; }));
  }

  // Waits for the reset's message box and clicks one of its buttons, as a parent would.
  void Answer(Process& reset, int button) {
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      box = testbed::FindProcessWindow(reset.Id(), kMessageBoxClass);
      return box != nullptr && IsWindowVisible(box);
    })) << "no message box";
    EXPECT_EQ(CaptionOf(box), kCaption);
    HWND pressed = GetDlgItem(box, button);
    ASSERT_NE(pressed, nullptr) << "no button " << button;
    DWORD_PTR ignored = 0;
    ASSERT_NE(
        SendMessageTimeoutW(pressed, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kClickTimeoutMs, &ignored),
        0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); })) << "the box stayed";
  }

  void ExpectEveryValueStored() {
    for (const wchar_t* name :
         {settings::kPasswordValue, settings::kFailedAttemptsValue, settings::kRetryAfterValue,
          settings::kLockWithoutMeetingValue, settings::kMeetingPathValue}) {
      EXPECT_TRUE(HasProtected(name)) << testing::PrintToString(std::wstring(name));
    }
  }

  Process guard_;
};

TEST_F(ResetTest, Yes_EndsTheRunningGuard_ClearsThePasswordAndItsAttempts_KeepsTheRest) {
  StartGuard();
  Process reset(Exe(testbed::kProgramExe), L"/reset");
  Answer(reset, IDYES);

  EXPECT_EQ(guard_.WaitForExit(guardian::kCopyEndTimeout), 0u);
  EXPECT_TRUE(WaitUntil([] { return testbed::WineTrayIcons().empty(); }));
  Answer(reset, IDOK);
  EXPECT_EQ(reset.WaitForExit(10s), static_cast<DWORD>(guardian::kResetExitCleared));

  EXPECT_FALSE(HasProtected(settings::kPasswordValue));
  EXPECT_FALSE(HasProtected(settings::kFailedAttemptsValue));
  EXPECT_FALSE(HasProtected(settings::kRetryAfterValue));
  EXPECT_TRUE(HasProtected(settings::kLockWithoutMeetingValue));
  EXPECT_TRUE(HasProtected(settings::kMeetingPathValue));
}

TEST_F(ResetTest, No_ChangesNothing_TheGuardGoesOn) {
  StartGuard();
  // In another case, as an administrator might type it.
  Process reset(Exe(testbed::kProgramExe), L"/RESET");
  Answer(reset, IDNO);

  EXPECT_EQ(reset.WaitForExit(10s), static_cast<DWORD>(guardian::kResetExitCancelled));
  ExpectEveryValueStored();
  EXPECT_TRUE(guard_.Running());
  EXPECT_EQ(testbed::WineTrayIcons().size(), 1u);
}

}  // namespace
