// The single instance against what a child can make without an administrator's rights: the
// single-instance name held first, a window of the running copies' class in another program; and
// a copy that has stopped answering, which must not freeze a new one. The program runs in its own
// process under Wine, where every process is elevated: that an unelevated StudyFence.exe is not
// believed is decided on the host (tests/host/running_copy_test.cpp).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/AnsweringWindow.h"
#include "support/TestBed.h"
#include "support/Tray.h"
#include "winapi/CopyChannel.h"
#include "winapi/Win32Handles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testbed::Process;
using testbed::WaitUntil;

constexpr wchar_t kOneCopyName[] = L"hkOneCopyStudyFence";
// Beyond the time limit of the question a starting copy asks.
constexpr auto kStartDespiteAHungCopy = winapi::kCopyAnswerTimeout + 10s;

std::wstring Exe(const wchar_t* name) {
  return testbed::BinDir() + L"\\" + name;
}

// The message-only window of the class that the process made, or null.
HWND CopyWindowOf(DWORD processId) {
  for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, winapi::kCopyWindowClass, nullptr);
       w != nullptr; w = FindWindowExW(HWND_MESSAGE, w, winapi::kCopyWindowClass, nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == processId)
      return w;
  }
  return nullptr;
}

class SingleInstanceSquatTest : public testing::Test {
 protected:
  // A password keeps the first-run dialog away; no meeting stand-in runs, so nothing is locked.
  void SetUp() override {
    testbed::StoreDigest(testbed::kSampleStored);
    testbed::StoreLockWithoutMeeting(false);
  }
  void TearDown() override { testbed::ClearSettings(); }

  // Its controller and its tray icon appear, and it stays.
  void ExpectGuarding(Process& guard, std::chrono::milliseconds within = 10s) {
    EXPECT_TRUE(WaitUntil(
        [&] {
          HWND controller = testbed::FindProcessWindow(guard.Id(), L"TfrmAssistant");
          return controller != nullptr && IsWindowVisible(controller);
        },
        within))
        << "no controller window";
    EXPECT_TRUE(WaitUntil([] { return testbed::WineTrayIcons().size() == 1; }));
    EXPECT_EQ(guard.WaitForExit(1s), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_NE(CopyWindowOf(guard.Id()), nullptr) << "it does not answer the next copy";
  }
};

TEST_F(SingleInstanceSquatTest, NameHeldByAnotherProcess_TheProgramGuards_ASecondCopyStillEnds) {
  winapi::UniqueHandle squat(CreateMutexW(nullptr, TRUE, kOneCopyName));
  ASSERT_TRUE(squat);
  ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "held before the test";

  Process guard(Exe(testbed::kProgramExe));
  ExpectGuarding(guard);

  Process second(Exe(testbed::kProgramExe));
  EXPECT_EQ(second.WaitForExit(10s), 0u);
  EXPECT_EQ(testbed::WineTrayIcons().size(), 1u);
  EXPECT_TRUE(guard.Running());
}

TEST_F(SingleInstanceSquatTest, WindowOfTheClassInAnotherProgramAnswering_TheProgramGuards) {
  testbed::AnsweringWindow squat;
  ASSERT_TRUE(squat.Created());

  Process guard(Exe(testbed::kProgramExe));
  ExpectGuarding(guard);
}

TEST_F(SingleInstanceSquatTest, CopyThatNoLongerAnswers_DoesNotFreezeANewOne_WhichGuards) {
  // The stand-in under the program's own name, so that it is asked.
  const fs::path folder = fs::path(testbed::BinDir()) / L"hung-copy";
  std::error_code ignored;
  // Emptied first: this libstdc++ does not overwrite an existing file on Windows.
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  const fs::path hungExe = folder / testbed::kProgramExe;
  fs::copy_file(Exe(L"copy_standin.exe"), hungExe);
  Process hung(hungExe.wstring());
  ASSERT_TRUE(WaitUntil([&] { return CopyWindowOf(hung.Id()) != nullptr; }));

  Process guard(Exe(testbed::kProgramExe));
  ExpectGuarding(guard, kStartDespiteAHungCopy);
  EXPECT_TRUE(hung.Running());
  hung.Kill();
  fs::remove_all(folder, ignored);
}

}  // namespace
