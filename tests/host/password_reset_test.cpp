// The administrator's reset against a fake registry and a fake channel: what is cleared from the
// protected store and what stays, which failures are reported, and the reset's steps in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeCopyChannel.h"
#include "fakes/FakeRegistry.h"
#include "fakes/FakeServiceChannel.h"
#include "guardian/PasswordResetCommand.h"
#include "guardian/ResetTexts.h"
#include "settings/PasswordReset.h"
#include "settings/Settings.h"
#include "settings/StoreNames.h"
#include "tests/common/ErrorCode.h"

namespace {

using fakes::FakeCopyChannel;
using fakes::FakeRegistry;
using fakes::FakeServiceChannel;
using testing_support::ErrorCodeOf;
using winapi::Hive;

constexpr long kAccessDenied = 5;
constexpr long kNoErrorThrown = -1;
constexpr wchar_t kInstalled[] = L"C:\\Program Files (x86)\\StudyFence\\StudyFence.exe";

class PasswordResetStoreTest : public testing::Test {
 protected:
  FakeRegistry::Values& Protected() {
    return registry.Key(Hive::LocalMachine, settings::kProtectedKey);
  }
  // A store as the guard leaves it after wrong entries.
  void StoreEverything() {
    Protected()[settings::kPasswordValue] = {winapi::kRegSz,
                                             fakes::StringData(L"pbkdf2-sha256$1$a$b")};
    Protected()[settings::kFailedAttemptsValue] = {winapi::kRegDword, fakes::DwordData(4)};
    Protected()[settings::kRetryAfterValue] = {winapi::kRegQword, fakes::QwordData(1234)};
    Protected()[settings::kLockWithoutMeetingValue] = {winapi::kRegDword, fakes::DwordData(0)};
    Protected()[settings::kMeetingPathValue] = {winapi::kRegSz, fakes::StringData(L"C:\\m.exe")};
    Protected()[settings::kMigratedValue] = {winapi::kRegDword, fakes::DwordData(1)};
  }
  std::vector<std::wstring> StoredNames() {
    std::vector<std::wstring> names;
    for (const auto& [name, value] : Protected())
      names.push_back(name);
    return names;
  }

  FakeRegistry registry;
};

TEST_F(PasswordResetStoreTest, ClearsThePasswordAndItsAttempts_KeepsTheOtherSettings) {
  StoreEverything();

  settings::ResetStoredPassword(registry);

  EXPECT_EQ(StoredNames(),
            (std::vector<std::wstring>{settings::kLockWithoutMeetingValue,
                                       settings::kMeetingPathValue, settings::kMigratedValue}));
  // The protected store in the 64-bit view, and nothing else; written as every write to it is.
  ASSERT_FALSE(registry.opens.empty());
  for (const auto& open : registry.opens) {
    EXPECT_EQ(open.hive, Hive::LocalMachine);
    EXPECT_EQ(open.path, settings::kProtectedKey);
    EXPECT_NE(open.access & settings::kProtectedView, 0u);
  }
  EXPECT_TRUE(registry.opens.back().adminOnly);
}

// Reset before this version ever started: an earlier version's per-user password, the one being
// reset, must not be taken over at the next start.
TEST_F(PasswordResetStoreTest, NothingStored_NextStartIsAFirstRunAllTheSame) {
  registry.Key(Hive::CurrentUser, settings::kPerUserKey)[settings::kPasswordValue] = {
      winapi::kRegSz, fakes::StringData(L"5EBE2294ECD0E0F08EAB7690D2A6EE69")};
  EXPECT_EQ(ErrorCodeOf([&] { settings::ResetStoredPassword(registry); }), kNoErrorThrown);
  EXPECT_EQ(StoredNames(), std::vector<std::wstring>{settings::kMigratedValue});
  EXPECT_TRUE(registry.adminOnlyKeys.contains({Hive::LocalMachine, settings::kProtectedKey}));

  settings::Settings next(registry);
  next.Load();
  EXPECT_EQ(next.passwordState(), settings::PasswordState::NotSet);
}

TEST_F(PasswordResetStoreTest, OpenOrDeleteFails_ThrowsWithItsCode_AndSaysWhat) {
  StoreEverything();
  registry.openError = kAccessDenied;
  try {
    settings::ResetStoredPassword(registry);
    ADD_FAILURE() << "no error";
  } catch (const winapi::Win32Error& e) {
    EXPECT_EQ(e.code(), kAccessDenied);
    EXPECT_NE(e.action().find("SOFTWARE\\StudyFence"), std::string::npos) << e.action();
  }

  registry.openError = winapi::kErrorSuccess;
  registry.deleteError = kAccessDenied;
  try {
    settings::ResetStoredPassword(registry);
    ADD_FAILURE() << "no error";
  } catch (const winapi::Win32Error& e) {
    EXPECT_EQ(e.code(), kAccessDenied);
    EXPECT_NE(e.action().find("password"), std::string::npos) << e.action();
  }
  EXPECT_EQ(Protected().count(settings::kPasswordValue), 1u);
}

// --- the reset's steps ---------------------------------------------------------------------------

class FakeResetDialogs final : public guardian::ResetDialogs {
 public:
  bool yes = true;
  std::vector<std::wstring> questions;
  struct Notice {
    std::wstring text;
    bool failed;
  };
  std::vector<Notice> notices;

  bool Confirm(const std::wstring& question) override {
    questions.push_back(question);
    return yes;
  }
  void Tell(const std::wstring& notice, bool failed) override {
    notices.push_back({notice, failed});
  }
};

struct ResetCase {
  const char* name;
  bool yes;
  std::vector<FakeCopyChannel::Window> copies;
  long deleteError;
  int exitCode;
  bool passwordCleared;
  // The notice shown after the question; empty for none.
  std::wstring notice;
  bool noticeIsFailure;
  bool copyToldToEnd;
  // The system service: none, or guarding a session and ending its guard when asked or not.
  enum { NoService, ServiceGuardEnds, ServiceGuardStays } service = NoService;
};

void PrintTo(const ResetCase& c, std::ostream* os) {
  *os << c.name;
}

class PasswordResetCommandTest : public testing::TestWithParam<ResetCase> {};

TEST_P(PasswordResetCommandTest, AsksEndsClearsAndSays) {
  const ResetCase& c = GetParam();
  FakeResetDialogs dialogs;
  dialogs.yes = c.yes;
  FakeCopyChannel copies;
  copies.windows = c.copies;
  FakeServiceChannel service;
  service.installed = c.service != ResetCase::NoService;
  service.guarding = service.installed;
  service.endsWhenAsked = c.service == ResetCase::ServiceGuardEnds;
  FakeRegistry registry;
  registry.Key(Hive::LocalMachine, settings::kProtectedKey)[settings::kPasswordValue] = {
      winapi::kRegSz, fakes::StringData(L"pbkdf2-sha256$1$a$b")};
  registry.deleteError = c.deleteError;

  EXPECT_EQ(guardian::RunPasswordReset(dialogs, copies, service, registry, [](auto) {}),
            c.exitCode);

  EXPECT_EQ(dialogs.questions, std::vector<std::wstring>{guardian::kResetQuestion});
  EXPECT_EQ(
      registry.Key(Hive::LocalMachine, settings::kProtectedKey).count(settings::kPasswordValue) ==
          0,
      c.passwordCleared);
  if (c.notice.empty()) {
    EXPECT_TRUE(dialogs.notices.empty());
  } else {
    ASSERT_EQ(dialogs.notices.size(), 1u);
    EXPECT_EQ(dialogs.notices[0].text, c.notice);
    EXPECT_EQ(dialogs.notices[0].failed, c.noticeIsFailure);
  }
  const std::vector<FakeCopyChannel::Asked> toldToEnd{{0, winapi::CopyRequest::EndGuarding}};
  EXPECT_EQ(copies.asked == toldToEnd, c.copyToldToEnd);
}

const FakeCopyChannel::Window kRealCopy{kInstalled, true, true, true};
const FakeCopyChannel::Window kCopyThatGoesOn{kInstalled, true, true, false};
const std::wstring kNotClearedDenied =
    std::wstring(guardian::kResetNotCleared) + L"5" + guardian::kResetNotClearedEnd;

const ResetCase kResetCases[] = {
    {"No_ChangesNothing",
     false,
     {kRealCopy},
     0,
     guardian::kResetExitCancelled,
     false,
     L"",
     false,
     false},
    {"NoCopyRunning_Cleared",
     true,
     {},
     0,
     guardian::kResetExitCleared,
     true,
     guardian::kResetDone,
     false,
     false},
    {"CopyEnds_Cleared",
     true,
     {kRealCopy},
     0,
     guardian::kResetExitCleared,
     true,
     guardian::kResetDone,
     false,
     true},
    // The copy guards on with the password it has: it stays stored, and the parent hears why.
    {"CopyGoesOnRunning_NotCleared",
     true,
     {kCopyThatGoesOn},
     0,
     guardian::kResetExitFailed,
     false,
     guardian::kResetCopyNotEnded,
     true,
     true},
    {"ClearingFails_SaysItWithTheCode",
     true,
     {kRealCopy},
     kAccessDenied,
     guardian::kResetExitFailed,
     false,
     kNotClearedDenied,
     true,
     true},
    // The service's guard of the child's session runs as SYSTEM elsewhere: the service ends it.
    {"ServiceGuardEnds_Cleared",
     true,
     {},
     0,
     guardian::kResetExitCleared,
     true,
     guardian::kResetDone,
     false,
     false,
     ResetCase::ServiceGuardEnds},
    {"ServiceGuardGoesOn_NotCleared_CopiesStillAsked",
     true,
     {kRealCopy},
     0,
     guardian::kResetExitFailed,
     false,
     guardian::kResetCopyNotEnded,
     true,
     true,
     ResetCase::ServiceGuardStays},
};

INSTANTIATE_TEST_SUITE_P(Cases, PasswordResetCommandTest, testing::ValuesIn(kResetCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
