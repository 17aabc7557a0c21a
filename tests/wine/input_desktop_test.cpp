// The input desktop read for real under Wine, which never switches it (SwitchDesktop answers TRUE
// and the input stays on "Default"): the names read, and the guard beside a desktop "kid" that a
// program created and switched to, which it must not take for a switch away from its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "record/Event.h"
#include "record/RecordLine.h"
#include "record/Utf8.h"
#include "support/TestBed.h"
#include "winapi/Win32InputDesktop.h"
#include "winapi/Win32Record.h"

namespace {

using namespace std::chrono_literals;

struct DesktopCloser {
  void operator()(HDESK desktop) const { CloseDesktop(desktop); }
};
using OwnedDesktop = std::unique_ptr<std::remove_pointer_t<HDESK>, DesktopCloser>;

OwnedDesktop CreateKidDesktop() {
  return OwnedDesktop(CreateDesktopW(L"kid", nullptr, nullptr, 0, GENERIC_ALL, nullptr));
}

TEST(InputDesktopTest, NamesRead_InputStaysDefaultAfterASwitch) {
  winapi::Win32InputDesktop desktops;
  EXPECT_EQ(desktops.OwnDesktopName(), L"Default");
  EXPECT_EQ(desktops.InputDesktopName(), std::optional<std::wstring>(L"Default"));

  OwnedDesktop kid = CreateKidDesktop();
  ASSERT_TRUE(kid);
  EXPECT_TRUE(SwitchDesktop(kid.get()));
  // What Wine does: the input desktop stays where it was.
  EXPECT_EQ(desktops.InputDesktopName(), std::optional<std::wstring>(L"Default"));
  EXPECT_NO_THROW(desktops.SwitchToOwnDesktop());
}

// The own desktop is the calling thread's, not the process's first one.
TEST(InputDesktopTest, ThreadOnAnotherDesktop_ReadsThatOneAsItsOwn) {
  OwnedDesktop kid = CreateKidDesktop();
  ASSERT_TRUE(kid);
  std::wstring own;
  bool moved = false;
  // A thread without windows may change its desktop.
  std::thread([&] {
    moved = SetThreadDesktop(kid.get()) != FALSE;
    own = winapi::Win32InputDesktop().OwnDesktopName();
  }).join();
  ASSERT_TRUE(moved);
  EXPECT_EQ(own, L"kid");
}

// The program's record under the prefix's ProgramData.
class GuardBesideAnotherDesktopTest : public testing::Test {
 protected:
  void SetUp() override { ClearRecord(); }
  void TearDown() override {
    guard_.Kill();
    testbed::ClearSettings();
    ClearRecord();
  }

  static void ClearRecord() {
    winapi::Win32RecordFiles files;
    for (const std::wstring& month : files.Months())
      files.Remove(month);
  }
  static std::vector<record::Entry> Recorded() {
    winapi::Win32RecordFiles files;
    std::vector<record::Entry> entries;
    for (const std::wstring& month : files.Months()) {
      for (const std::string& line : files.Lines(month)) {
        if (auto entry = record::ParseLine(line))
          entries.push_back(*entry);
      }
    }
    return entries;
  }
  static bool Has(record::Kind kind) {
    for (const record::Entry& entry : Recorded()) {
      if (entry.kind == static_cast<std::uint16_t>(kind))
        return true;
    }
    return false;
  }
  static std::string Describe() {
    std::string text;
    for (const record::Entry& entry : Recorded())
      text += std::to_string(entry.kind) + " " + record::ToUtf8(entry.detail) + "\n";
    return text;
  }

  testbed::Process guard_;
};

TEST_F(GuardBesideAnotherDesktopTest, KidDesktopCreatedAndSwitchedTo_NothingNotedAsTampering) {
  testbed::StoreDigest(testbed::kSampleDigest);
  // No meeting window: nothing locked, and what the guard's own look finds is all there is.
  testbed::StoreLockWithoutMeeting(false);
  guard_ = testbed::Process(testbed::BinDir() + L"\\" + testbed::kProgramExe);
  ASSERT_TRUE(guard_.Started());
  // Guarding: its lesson has begun.
  ASSERT_TRUE(testbed::WaitUntil([] { return Has(record::Kind::LessonStarted); })) << Describe();

  OwnedDesktop kid = CreateKidDesktop();
  ASSERT_TRUE(kid);
  ASSERT_TRUE(SwitchDesktop(kid.get()));
  // As Windows announces it.
  NotifyWinEvent(EVENT_SYSTEM_DESKTOPSWITCH, GetDesktopWindow(), OBJID_WINDOW, CHILDID_SELF);
  // Several of the guard's looks: at the event, and its safety net's once a second.
  testbed::Pump(3s);
  // Errors would be the reading path failing.
  EXPECT_FALSE(Has(record::Kind::Tampering)) << Describe();
  EXPECT_FALSE(Has(record::Kind::Error)) << Describe();
  EXPECT_EQ(guard_.WaitForExit(0ms), static_cast<DWORD>(STILL_ACTIVE));
}

}  // namespace
