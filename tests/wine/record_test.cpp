// The record's real files under Wine: entries written on the writer's thread to their months'
// files, read back, listed and removed; two writers appending to one file at once; the security
// the folder and files are given; and the exe's message table that the event log shows them with.
// Wine keeps no DACL on files: it maps what is set to the Unix mode and reports SYSTEM, its one
// user and Everyone from that. So what is seen of a folder here is whether anyone but them may
// write it (Everyone's write bits), and the descriptors themselves are read from what is applied.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "settings/ProtectedFolder.h"
#include "support/TestBed.h"
#include "winapi/Win32FileSecurity.h"
#include "winapi/Win32Handles.h"
#include "winapi/Win32Record.h"

namespace {

namespace fs = std::filesystem;
using winapi::RecordEntry;
using winapi::Win32RecordFiles;
using winapi::Win32RecordWriter;

constexpr wchar_t kSystem[] = L"S-1-5-18";
constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";
constexpr wchar_t kEveryoneFullControl[] = L"D:(A;OICI;FA;;;WD)";

RecordEntry Entry(const std::wstring& month, const std::string& line) {
  return {month, line, 1, winapi::EventType::Information, L"text"};
}

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DWORD SetDacl(const fs::path& path, const wchar_t* sddl) {
  winapi::UniqueHlocal descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, descriptor.put(),
                                                            nullptr)) {
    return GetLastError();
  }
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted);
  std::wstring name = path.wstring();
  return SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                               nullptr, dacl, nullptr);
}

class RecordTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    base_ = fs::path(std::wstring(temp, GetTempPathW(MAX_PATH, temp))) / L"record_test";
    std::error_code ignored;
    fs::remove_all(base_, ignored);
    ASSERT_TRUE(fs::create_directories(base_));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  fs::path Folder() const { return base_ / L"StudyFence" / L"record"; }
  fs::path MonthFile(const std::wstring& month) const { return Folder() / (month + L".csv"); }

  // Whether nobody but SYSTEM and the administrators may write the month's file or the folder.
  settings::ProtectionFault WriteProtection(const std::wstring& month) {
    return settings::CheckProtectedLocation(security_, MonthFile(month).wstring()).fault;
  }

  fs::path base_;
  winapi::Win32FileSecurity security_;
};

TEST_F(RecordTest, Entries_ReachTheirMonthsFilesInOrder_AndAreReadListedAndRemoved) {
  {
    Win32RecordWriter writer(base_.wstring());
    writer.Append(Entry(L"2026-11", "2026-11-30 23:59,上课开始"));
    writer.Append(Entry(L"2026-12", "2026-12-01 00:00,a"));
    writer.Append(Entry(L"2026-11", "2026-11-30 23:59,b"));
    writer.Append(Entry(L"2026-12", "2026-12-01 00:01,c"));
  }
  // UTF-8 as given, each line ended by CRLF.
  EXPECT_EQ(FileText(MonthFile(L"2026-11")), "2026-11-30 23:59,上课开始\r\n2026-11-30 23:59,b\r\n");
  EXPECT_EQ(FileText(MonthFile(L"2026-12")), "2026-12-01 00:00,a\r\n2026-12-01 00:01,c\r\n");

  Win32RecordFiles files(base_.wstring());
  EXPECT_EQ(files.Lines(L"2026-12"),
            (std::vector<std::string>{"2026-12-01 00:00,a", "2026-12-01 00:01,c"}));
  EXPECT_TRUE(files.Lines(L"2026-10").empty());

  // Files and folders of other names are not months; a month name reaches no other folder.
  std::ofstream(Folder() / L"notes.txt") << "x";
  std::ofstream(Folder() / L"2026-13.csv") << "x";
  fs::create_directory(Folder() / L"2026-09.csv");
  std::ofstream(base_ / L"StudyFence" / L"2026-08.csv") << "x";
  EXPECT_EQ(files.Months(), (std::vector<std::wstring>{L"2026-11", L"2026-12"}));
  files.Remove(L"..\\2026-08");
  EXPECT_TRUE(fs::exists(base_ / L"StudyFence" / L"2026-08.csv"));
  EXPECT_TRUE(files.Lines(L"..\\2026-08").empty());

  files.Remove(L"2026-11");
  files.Remove(L"2026-10");  // not there: removed already
  EXPECT_FALSE(fs::exists(MonthFile(L"2026-11")));
  EXPECT_EQ(files.Months(), (std::vector<std::wstring>{L"2026-12"}));
  EXPECT_TRUE(files.Lines(L"2026-11").empty());
}

TEST_F(RecordTest, NoFolderYet_NoMonthsAndNoLines) {
  Win32RecordFiles files(base_.wstring());
  EXPECT_TRUE(files.Months().empty());
  EXPECT_TRUE(files.Lines(L"2026-12").empty());
  files.Remove(L"2026-12");
}

TEST_F(RecordTest, Destructor_WritesWhatIsQueued) {
  constexpr int kEntries = 2000;
  std::vector<std::string> expected;
  {
    Win32RecordWriter writer(base_.wstring());
    for (int i = 0; i < kEntries; ++i) {
      expected.push_back("line " + std::to_string(i));
      writer.Append(Entry(L"2026-12", expected.back()));
    }
  }
  EXPECT_EQ(Win32RecordFiles(base_.wstring()).Lines(L"2026-12"), expected);
}

// As at a logoff, when the process may be ended at any moment after: all there while the writer
// still lives.
TEST_F(RecordTest, WaitUntilWritten_WhatWasAppendedIsInTheFileBeforeTheWriterGoes) {
  constexpr int kEntries = 2000;
  std::vector<std::string> expected;
  Win32RecordWriter writer(base_.wstring());
  for (int i = 0; i < kEntries; ++i) {
    expected.push_back("line " + std::to_string(i));
    writer.Append(Entry(L"2026-12", expected.back()));
  }
  EXPECT_TRUE(writer.WaitUntilWritten(std::chrono::seconds(10)));
  EXPECT_EQ(Win32RecordFiles(base_.wstring()).Lines(L"2026-12"), expected);
}

// Standing in for the guards of two sessions: each line lands whole, and each writer's in order.
TEST_F(RecordTest, TwoWritersAtOnce_EachLineLandsWhole) {
  constexpr int kEntries = 1500;
  const std::string padding(200, '.');
  const auto line = [&](char writer, int i) {
    std::string text(1, writer);
    text += std::to_string(i);
    text += padding;
    return text;
  };
  {
    Win32RecordWriter first(base_.wstring());
    Win32RecordWriter second(base_.wstring());
    std::thread other([&] {
      for (int i = 0; i < kEntries; ++i)
        second.Append(Entry(L"2026-12", line('B', i)));
    });
    for (int i = 0; i < kEntries; ++i)
      first.Append(Entry(L"2026-12", line('A', i)));
    other.join();
  }
  int next[2] = {0, 0};
  for (const std::string& read : Win32RecordFiles(base_.wstring()).Lines(L"2026-12")) {
    ASSERT_FALSE(read.empty());
    const int writer = read[0] == 'A' ? 0 : 1;
    ASSERT_EQ(read, line(read[0], next[writer]))
        << "after " << next[0] << " A, " << next[1] << " B";
    ++next[writer];
  }
  EXPECT_EQ(next[0], kEntries);
  EXPECT_EQ(next[1], kEntries);
}

// As a folder made before the program (by the child, where ProgramData lets every user create
// one) or loosened since would be.
TEST_F(RecordTest, AFolderEveryoneMayWrite_IsSecuredAgainAtTheFirstAppend) {
  ASSERT_TRUE(fs::create_directories(Folder()));
  std::ofstream(MonthFile(L"2026-12"), std::ios::binary) << "old\r\n";
  ASSERT_EQ(SetDacl(base_ / L"StudyFence", kEveryoneFullControl), 0u);
  ASSERT_EQ(SetDacl(Folder(), kEveryoneFullControl), 0u);
  ASSERT_EQ(SetDacl(MonthFile(L"2026-12"), kEveryoneFullControl), 0u);
  ASSERT_EQ(WriteProtection(L"2026-12"), settings::ProtectionFault::UntrustedWriter);

  { Win32RecordWriter(base_.wstring()).Append(Entry(L"2026-12", "new")); }
  EXPECT_EQ(WriteProtection(L"2026-12"), settings::ProtectionFault::None);
  EXPECT_EQ(settings::CheckProtectedLocation(security_, Folder().wstring()).fault,
            settings::ProtectionFault::None);
  EXPECT_EQ(Win32RecordFiles(base_.wstring()).Lines(L"2026-12"),
            (std::vector<std::string>{"old", "new"}));
}

// What the writer gives the folder and each file, read back as Windows keeps it.
TEST(RecordSecurity, FolderAndFiles_AreAdministratorsOwned_SystemAndAdministratorsOnly_Protected) {
  struct Case {
    const wchar_t* sddl;
    BYTE inheritance;
  };
  const Case cases[] = {
      {winapi::kRecordFolderSecurity, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE},
      {winapi::kRecordFileSecurity, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sddl);
    winapi::UniqueHlocal descriptor;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(c.sddl, SDDL_REVISION_1,
                                                                     descriptor.put(), nullptr));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor.get(), &control, &revision));
    EXPECT_NE(control & SE_DACL_PROTECTED, 0);

    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    ASSERT_TRUE(GetSecurityDescriptorOwner(descriptor.get(), &owner, &defaulted));
    LPWSTR ownerText = nullptr;
    ASSERT_TRUE(owner != nullptr && ConvertSidToStringSidW(owner, &ownerText));
    const winapi::UniqueHlocal ownedOwner(ownerText);
    EXPECT_STREQ(ownerText, kAdministrators);

    BOOL present = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted));
    ASSERT_TRUE(present && dacl != nullptr);
    std::vector<std::wstring> granted;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
      void* ace = nullptr;
      ASSERT_TRUE(GetAce(dacl, i, &ace));
      const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
      ASSERT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
      EXPECT_EQ(allowed->Header.AceFlags, c.inheritance);
      EXPECT_EQ(allowed->Mask, static_cast<DWORD>(FILE_ALL_ACCESS));
      LPWSTR sid = nullptr;
      ASSERT_TRUE(ConvertSidToStringSidW(const_cast<DWORD*>(&allowed->SidStart), &sid));
      const winapi::UniqueHlocal ownedSid(sid);
      granted.push_back(sid);
    }
    EXPECT_EQ(granted, (std::vector<std::wstring>{kSystem, kAdministrators}));
  }
}

// The system's own folder, left as it was found.
TEST(RecordDefaultFolder, IsStudyFenceRecordUnderProgramData) {
  const fs::path programData = winapi::ProgramDataFolder();
  ASSERT_FALSE(programData.empty());
  const fs::path product = programData / L"StudyFence";
  const fs::path folder = product / L"record";
  const bool hadProduct = fs::exists(product);
  const bool hadFolder = fs::exists(folder);
  // A month no real entry has.
  constexpr wchar_t kMonth[] = L"1999-01";
  ASSERT_FALSE(fs::exists(folder / L"1999-01.csv"));

  { Win32RecordWriter().Append(Entry(kMonth, "a")); }
  EXPECT_TRUE(fs::is_regular_file(folder / L"1999-01.csv"));
  Win32RecordFiles files;
  EXPECT_EQ(files.Lines(kMonth), (std::vector<std::string>{"a"}));
  files.Remove(kMonth);
  EXPECT_FALSE(fs::exists(folder / L"1999-01.csv"));

  std::error_code ignored;
  if (!hadFolder)
    fs::remove(folder, ignored);
  if (!hadProduct)
    fs::remove(product, ignored);
}

// The event log shows each event's message through the exe's message table: each ID's message is
// its one insertion string, and the ID is the bare number (no severity or facility bits).
TEST(RecordMessageTable, EveryEventId_ShowsItsInsertionString) {
  const std::wstring exe = testbed::BinDir() + L"\\" + testbed::kProgramExe;
  const HMODULE module = LoadLibraryExW(exe.c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << GetLastError();
  const DWORD ids[] = {1,  2,  3,  10, 11, 20, 21, 22, 23, 30, 31,
                       32, 33, 34, 40, 41, 50, 51, 60, 61, 70};
  for (const DWORD id : ids) {
    const DWORD_PTR insertions[] = {reinterpret_cast<DWORD_PTR>(L"上课开始")};
    wchar_t text[64] = {};
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, module, id, 0,
                       text, static_cast<DWORD>(std::size(text)),
                       reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(insertions)));
    EXPECT_EQ(std::wstring(text, length), L"上课开始\r\n") << id;
  }
  FreeLibrary(module);
}

}  // namespace
