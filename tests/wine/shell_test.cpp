// The real shell under Wine: the token type Wine reports, which decides the link's way, and a
// program started through the desktop shell, which must run as a child of Wine's explorer.exe and
// not of this process. And the About box's click taking that way.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dialogs/UAbout.h"
#include "fakes/FakeShell.h"
#include "settings/ProductInfo.h"
#include "support/TestBed.h"
#include "support/dialogs_UserInput.h"
#include "winapi/Com.h"
#include "winapi/Win32Handles.h"
#include "winapi/Win32Shell.h"
#include "winapi/forms/Application.h"

namespace {

constexpr wchar_t kStandIn[] = L"browser_standin.exe";

struct ProcessEntry {
  DWORD id;
  DWORD parent;
  std::wstring exe;  // file name only, in lower case
};

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text)
    c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::vector<ProcessEntry> Processes() {
  std::vector<ProcessEntry> list;
  const HANDLE raw = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (raw == INVALID_HANDLE_VALUE)
    return list;
  winapi::UniqueHandle snapshot(raw);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    list.push_back({entry.th32ProcessID, entry.th32ParentProcessID, Lower(entry.szExeFile)});
  }
  return list;
}

std::set<DWORD> StandInIds() {
  std::set<DWORD> ids;
  for (const ProcessEntry& p : Processes()) {
    if (p.exe == kStandIn)
      ids.insert(p.id);
  }
  return ids;
}

std::optional<ProcessEntry> Find(DWORD id) {
  for (const ProcessEntry& p : Processes()) {
    if (p.id == id)
      return p;
  }
  return std::nullopt;
}

void End(DWORD id) {
  winapi::UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, id));
  if (process)
    TerminateProcess(process.get(), 0);
}

// Every thread of the processes with that file name suspended while it lives, as a child's script
// would leave them, and resumed when it goes.
class Suspended {
 public:
  explicit Suspended(const std::wstring& exe) {
    std::set<DWORD> ids;
    for (const ProcessEntry& p : Processes()) {
      if (p.exe == exe)
        ids.insert(p.id);
    }
    const HANDLE raw = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (raw == INVALID_HANDLE_VALUE)
      return;
    winapi::UniqueHandle snapshot(raw);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry)) {
      if (!ids.contains(entry.th32OwnerProcessID))
        continue;
      winapi::UniqueHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID));
      if (thread && SuspendThread(thread.get()) != static_cast<DWORD>(-1))
        threads_.push_back(std::move(thread));
    }
  }
  ~Suspended() {
    for (const winapi::UniqueHandle& thread : threads_)
      ResumeThread(thread.get());
  }
  bool Any() const { return !threads_.empty(); }

 private:
  std::vector<winapi::UniqueHandle> threads_;
};

class ShellTest : public testing::Test {
 protected:
  void TearDown() override {
    if (started_)
      End(*started_);
  }

  // The stand-in that came up since `before` was taken.
  std::optional<ProcessEntry> NewStandIn(const std::set<DWORD>& before) {
    for (const ProcessEntry& p : Processes()) {
      if (p.exe == kStandIn && !before.contains(p.id))
        return p;
    }
    return std::nullopt;
  }

  winapi::ComApartment com_;
  winapi::Win32Shell shell_;
  std::optional<DWORD> started_;
};

TEST_F(ShellTest, TokenElevation_UnderWine_IsElevated) {
  // Wine gives every process an elevated token: the desktop-shell way is the one run here.
  EXPECT_EQ(shell_.TokenElevation(), winapi::Elevation::Elevated);
}

TEST_F(ShellTest, ShellExecuteAsDesktopUser_StartsTheProgramAsAChildOfTheDesktopShell) {
  ASSERT_TRUE(com_.Ready());
  const std::set<DWORD> before = StandInIds();
  const std::wstring standIn = testbed::BinDir() + L"\\" + kStandIn;

  ASSERT_TRUE(shell_.ShellExecuteAsDesktopUser(standIn.c_str()));

  std::optional<ProcessEntry> child;
  ASSERT_TRUE(testbed::WaitUntil([&] { return (child = NewStandIn(before)).has_value(); }));
  started_ = child->id;
  EXPECT_NE(child->parent, GetCurrentProcessId());
  const std::optional<ProcessEntry> parent = Find(child->parent);
  ASSERT_TRUE(parent.has_value()) << "parent process " << child->parent << " not found";
  EXPECT_EQ(parent->exe, L"explorer.exe");
}

// A child can suspend the shell's process: the call gives up on it instead of waiting, and what it
// asked for may still start once the shell goes on.
TEST_F(ShellTest, ShellSuspended_ShellExecuteAsDesktopUserGivesUp) {
  ASSERT_TRUE(com_.Ready());
  const std::set<DWORD> before = StandInIds();
  const std::wstring standIn = testbed::BinDir() + L"\\" + kStandIn;
  {
    const Suspended shell(L"explorer.exe");
    ASSERT_TRUE(shell.Any());
    EXPECT_FALSE(shell_.ShellExecuteAsDesktopUser(standIn.c_str()));
  }
  std::optional<ProcessEntry> child;
  if (testbed::WaitUntil([&] { return (child = NewStandIn(before)).has_value(); }))
    started_ = child->id;
}

TEST_F(ShellTest, AboutBox_Label1Click_UnderWine_AsksTheDesktopShellForTheHomepage) {
  // The token type is Wine's own; only the opening is recorded, so no browser is needed.
  fakes::FakeShell recorder;
  recorder.elevation = shell_.TokenElevation();
  forms::TApplication app;
  app.Initialize();
  app.MainFormOnTaskBar = false;
  dialogs::TAboutBox about(app, recorder);
  about.Show();
  ASSERT_TRUE(testbed::WaitUntil([&] { return IsWindowVisible(about.Handle()) != FALSE; }));

  testbed::ClickOn(about.Label1.Handle());

  ASSERT_TRUE(testbed::WaitUntil([&] { return !recorder.log.empty(); }));
  const std::wstring url = settings::kHomepageUrl;
  EXPECT_EQ(recorder.log,
            std::vector<std::string>{"desktop shell " + std::string(url.begin(), url.end())});
}

}  // namespace
