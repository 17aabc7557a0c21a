// The autostart registration on the real registry and Task Scheduler: which Run key receives the
// value, as reg.exe shows it in each registry view, the exact path, and the logon task by its name
// (Wine keeps no more of a task than that). The 32-bit copy runs in a 64-bit (WoW64) and
// a 32-bit system; the 64-bit copy in a 64-bit one.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "RegExe.h"
#include "settings/LogonTask.h"
#include "settings/USysParam.h"
#include "support/RunKey.h"
#include "support/Tasks.h"
#include "support/TestBed.h"
#include "winapi/Com.h"
#include "winapi/Win32Registry.h"
#include "winapi/Win32SystemApi.h"
#include "winapi/Win32TaskScheduler.h"

namespace {

using regexe::View;

constexpr wchar_t kRunKey64ForRegExe[] =
    L"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunKey32ForRegExe[] = L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

constexpr bool k64BitCopy = sizeof(void*) == 8;

std::wstring OwnPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

using testbed::DeleteRunValue;
using testbed::StoredRunValue;

class AutoRunTest : public testing::Test {
 protected:
  void SetUp() override {
    DeleteRunValue(settings::kRunKey64);
    DeleteRunValue(settings::kRunKey32);
    testbed::DeleteTask(settings::kLogonTaskName);
  }
  void TearDown() override {
    DeleteRunValue(settings::kRunKey64);
    DeleteRunValue(settings::kRunKey32);
    testbed::DeleteTask(settings::kLogonTaskName);
  }

  winapi::ComApartment com_;
  const bool wow64_ = testbed::RunsUnderWow64();
  const wchar_t* runKey_ = testbed::ProgramRunKey();
  const std::wstring quotedOwnPath_ = L"\"" + OwnPath() + L"\"";
  winapi::Win32Registry registry_;
  winapi::Win32SystemApi system_;
  winapi::Win32TaskScheduler tasks_;
};

// The 64-bit copy never runs under WOW64, so it answers false even on a 64-bit system.
TEST_F(AutoRunTest, IsWin64_AnswersWhetherThisCopyRunsUnderWow64OnA64BitSystem) {
  EXPECT_EQ(settings::IsWin64(system_), wow64_);
}

TEST_F(AutoRunTest, Enable_WritesQuotedPathToTheRunKeyOfProgramsOfItsOwnKind) {
  settings::SetAutoRun(registry_, system_, tasks_, true);

  // The reg.exe of the copy's own kind sees that Run key under its plain name on every system.
  const auto seenOwnView = regexe::QueryValue(kRunKey32ForRegExe, settings::kAutoRunValue);
  ASSERT_TRUE(seenOwnView.has_value());
  EXPECT_EQ(seenOwnView->type, L"REG_SZ");
  EXPECT_EQ(seenOwnView->data, quotedOwnPath_);

  const auto wow64Node =
      regexe::QueryValue(kRunKey64ForRegExe, settings::kAutoRunValue, View::Registry64);
  const auto plain64 =
      regexe::QueryValue(kRunKey32ForRegExe, settings::kAutoRunValue, View::Registry64);
  if (k64BitCopy) {
    // The 64-bit programs' Run key, in the native view; the 32-bit programs' one is untouched.
    ASSERT_TRUE(plain64.has_value());
    EXPECT_EQ(plain64->data, quotedOwnPath_);
    EXPECT_FALSE(wow64Node.has_value());
  } else if (wow64_) {
    // In the 64-bit view the 32-bit programs' key is the "Wow6432Node" one; the 64-bit programs'
    // Run key is untouched.
    ASSERT_TRUE(wow64Node.has_value());
    EXPECT_EQ(wow64Node->data, quotedOwnPath_);
    EXPECT_FALSE(plain64.has_value());
  } else {
    // A 32-bit system has one view and no "Wow6432Node" key.
    EXPECT_FALSE(wow64Node.has_value());
    EXPECT_FALSE(regexe::QueryKey(L"HKLM\\SOFTWARE\\Wow6432Node").has_value());
  }
}

TEST_F(AutoRunTest, Enable_RegistersTheLogonTask) {
  ASSERT_TRUE(com_.Ready());
  settings::SetAutoRun(registry_, system_, tasks_, true);
  EXPECT_TRUE(testbed::TaskExists(settings::kLogonTaskName));
}

TEST_F(AutoRunTest, EnableTwice_LeavesOneValue) {
  settings::SetAutoRun(registry_, system_, tasks_, true);
  settings::SetAutoRun(registry_, system_, tasks_, true);

  const auto values = regexe::QueryKey(kRunKey32ForRegExe);
  ASSERT_TRUE(values.has_value());
  int ours = 0;
  for (const regexe::Value& value : *values) {
    if (value.name == settings::kAutoRunValue || value.data == quotedOwnPath_) {
      ++ours;
    }
  }
  EXPECT_EQ(ours, 1);
  EXPECT_EQ(StoredRunValue(runKey_), quotedOwnPath_);
}

TEST_F(AutoRunTest, Disable_RemovesValueAndTask) {
  settings::SetAutoRun(registry_, system_, tasks_, true);
  ASSERT_TRUE(testbed::TaskExists(settings::kLogonTaskName));
  settings::SetAutoRun(registry_, system_, tasks_, false);
  EXPECT_FALSE(regexe::QueryValue(kRunKey32ForRegExe, settings::kAutoRunValue).has_value());
  EXPECT_FALSE(testbed::TaskExists(settings::kLogonTaskName));
}

TEST_F(AutoRunTest, DisableWithoutValueOrTask_IsSilent) {
  EXPECT_NO_THROW(settings::SetAutoRun(registry_, system_, tasks_, false));
  EXPECT_FALSE(StoredRunValue(runKey_).has_value());
  EXPECT_FALSE(testbed::TaskExists(settings::kLogonTaskName));
}

// The program started from a copy in the folder registers that copy's exact path: spaces must not
// split it, and characters outside the ANSI code page must survive.
struct Folder {
  const char* name;
  const wchar_t* folder;
};
void PrintTo(const Folder& f, std::ostream* os) {
  *os << f.name;
}

class AutoRunFromFolderTest : public AutoRunTest, public testing::WithParamInterface<Folder> {
 protected:
  void SetUp() override {
    AutoRunTest::SetUp();
    wchar_t temp[MAX_PATH];
    folder_ =
        std::filesystem::path(std::wstring(temp, GetTempPathW(MAX_PATH, temp))) / GetParam().folder;
    std::filesystem::create_directories(folder_);
    exe_ = folder_ / L"StudyFence.exe";
    std::filesystem::copy_file(std::filesystem::path(testbed::BinDir()) / L"EnableAutoRun.exe",
                               exe_, std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    AutoRunTest::TearDown();
  }

  std::filesystem::path folder_;
  std::filesystem::path exe_;
};

TEST_P(AutoRunFromFolderTest, StoresTheCopysExactQuotedPath) {
  testbed::Process program(exe_.wstring());
  ASSERT_TRUE(program.Started());
  ASSERT_EQ(program.WaitForExit(std::chrono::seconds(30)), 0u);

  EXPECT_EQ(StoredRunValue(runKey_), L"\"" + exe_.wstring() + L"\"");
  EXPECT_TRUE(testbed::TaskExists(settings::kLogonTaskName));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, AutoRunFromFolderTest,
    // No ANSI code page holds both the simplified Chinese and the Hangul characters.
    testing::Values(Folder{"WithSpaces", L"Study Fence"}, Folder{"WithCjk", L"学习 栅栏 한글"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
