// The setup dialog's Save steps against an in-memory registry: the status line for each outcome and
// what is stored, autostart and digest, in the order the steps run.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dialogs/SetupSave.h"
#include "fakes/FakeRegistry.h"
#include "fakes/FakeSystemApi.h"
#include "fakes/FakeTaskScheduler.h"
#include "settings/LogonTask.h"
#include "settings/PasswordHash.h"
#include "settings/USysParam.h"
#include "winapi/Error.h"

namespace {

using fakes::FakeRegistry;
using winapi::Hive;

constexpr long kAccessDenied = 5;
constexpr long kTaskAccessDenied = static_cast<long>(0x80070005);  // E_ACCESSDENIED
constexpr wchar_t kOldDigest[] = L"00000000000000000000000000000000";
constexpr wchar_t kStoredRunPath[] = L"\"C:\\old\\StudyFence.exe\"";
constexpr wchar_t kStoredTask[] = L"<Task/>";

// Refuses to open any key of one hive, as a user without rights there sees it; the other hive
// works as usual.
class HiveDenied final : public winapi::Registry {
 public:
  HiveDenied(winapi::Registry& inner, std::optional<Hive> denied)
      : inner_(inner), denied_(denied) {}

  winapi::OpenedKey CreateKey(Hive hive, const std::wstring& path, unsigned long access) override {
    if (hive == denied_)
      return {kAccessDenied, nullptr};
    return inner_.CreateKey(hive, path, access);
  }
  winapi::OpenedKey OpenKey(Hive hive, const std::wstring& path, unsigned long access) override {
    if (hive == denied_)
      return {kAccessDenied, nullptr};
    return inner_.OpenKey(hive, path, access);
  }
  winapi::OpenedKey CreateAdminOnlyKey(Hive hive, const std::wstring& path,
                                       unsigned long access) override {
    if (hive == denied_)
      return {kAccessDenied, nullptr};
    return inner_.CreateAdminOnlyKey(hive, path, access);
  }

 private:
  winapi::Registry& inner_;
  std::optional<Hive> denied_;
};

// The autostart value and the logon task, each.
enum class Entry { Absent, Written, Untouched };

struct SaveCase {
  const char* name;
  std::wstring password;
  bool startAtBoot;
  std::optional<Hive> denied;
  long taskError;  // the task registration answers it
  const wchar_t* status;
  bool digestStored;  // in the registry and in sysPassword
  Entry run;
  Entry task;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
  *os << c.name;
}

class SetupSaveTest : public testing::TestWithParam<SaveCase> {
 protected:
  void SetUp() override { settings::sysPassword = kOldDigest; }
  void TearDown() override {
    settings::sysPassword.clear();
    settings::sysLockWithoutMeeting = true;
  }

  FakeRegistry::Values& Settings() { return fake_.Key(Hive::CurrentUser, settings::kSettingsKey); }
  FakeRegistry::Values& RunKey() { return fake_.Key(Hive::LocalMachine, settings::kRunKey64); }

  FakeRegistry fake_;
  fakes::FakeSystemApi system_;  // 64-bit Windows
  fakes::FakeTaskScheduler tasks_;
};

TEST_P(SetupSaveTest, SaveSetup_ReportsAndStoresInOrder) {
  const SaveCase& c = GetParam();
  RunKey()[settings::kAutoRunValue] = {winapi::kRegSz, fakes::StringData(kStoredRunPath)};
  tasks_.tasks[settings::kLogonTaskName] = kStoredTask;
  tasks_.registerError = c.taskError;
  HiveDenied registry(fake_, c.denied);

  // Unticked, the opposite of what is in memory, so that taking it over shows.
  EXPECT_EQ(dialogs::SaveSetup(c.password, c.startAtBoot, false, registry, system_, tasks_),
            c.status);

  // Stored and taken over exactly when the digest is: no row fails between the two.
  if (c.digestStored) {
    EXPECT_EQ(Settings()[settings::kLockWithoutMeetingValue].data, fakes::DwordData(0));
    EXPECT_FALSE(settings::sysLockWithoutMeeting);
  } else {
    EXPECT_EQ(Settings().count(settings::kLockWithoutMeetingValue), 0u);
    EXPECT_TRUE(settings::sysLockWithoutMeeting);
  }

  if (c.digestStored) {
    // Stored and taken into memory in the PBKDF2 form, which the password unlocks.
    ASSERT_EQ(Settings().count(settings::kPasswordValue), 1u);
    EXPECT_EQ(settings::FormOf(settings::sysPassword), settings::PasswordForm::Pbkdf2);
    EXPECT_EQ(Settings()[settings::kPasswordValue].data, fakes::StringData(settings::sysPassword));
    EXPECT_TRUE(settings::VerifyPassword(c.password, settings::sysPassword));
  } else {
    EXPECT_EQ(settings::sysPassword, kOldDigest);
    EXPECT_EQ(Settings().count(settings::kPasswordValue), 0u);
  }
  switch (c.run) {
    case Entry::Absent:
      EXPECT_EQ(RunKey().count(settings::kAutoRunValue), 0u);
      break;
    case Entry::Written:
      ASSERT_EQ(RunKey().count(settings::kAutoRunValue), 1u);
      EXPECT_NE(RunKey()[settings::kAutoRunValue].data, fakes::StringData(kStoredRunPath));
      break;
    case Entry::Untouched:
      EXPECT_EQ(RunKey()[settings::kAutoRunValue].data, fakes::StringData(kStoredRunPath));
      break;
  }
  const auto task = tasks_.tasks.find(settings::kLogonTaskName);
  switch (c.task) {
    case Entry::Absent:
      EXPECT_EQ(task, tasks_.tasks.end());
      break;
    case Entry::Written:
      ASSERT_NE(task, tasks_.tasks.end());
      EXPECT_NE(task->second, kStoredTask);
      break;
    case Entry::Untouched:
      ASSERT_NE(task, tasks_.tasks.end());
      EXPECT_EQ(task->second, kStoredTask);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SetupSaveTest,
    testing::Values(SaveCase{"Empty",
                             L"",
                             true,
                             {},
                             0,
                             dialogs::kStatusPasswordEmpty,
                             false,
                             Entry::Untouched,
                             Entry::Untouched},
                    SaveCase{"Saved",
                             L"newpass",
                             true,
                             {},
                             0,
                             dialogs::kStatusSaved,
                             true,
                             Entry::Written,
                             Entry::Written},
                    SaveCase{"SavedWithoutAutostart",
                             L"newpass",
                             false,
                             {},
                             0,
                             dialogs::kStatusSaved,
                             true,
                             Entry::Absent,
                             Entry::Absent},
                    // The Run key does not open, so the task is not registered either.
                    SaveCase{"AutostartFails", L"newpass", true, Hive::LocalMachine, 0,
                             dialogs::kStatusRunAsAdmin, false, Entry::Untouched, Entry::Untouched},
                    SaveCase{"LogonTaskFails",
                             L"newpass",
                             true,
                             {},
                             kTaskAccessDenied,
                             dialogs::kStatusRunAsAdmin,
                             false,
                             Entry::Untouched,
                             Entry::Untouched},
                    // Removing the autostart entry fails silently, so the password is still stored.
                    SaveCase{"AutostartRemovalFails", L"newpass", false, Hive::LocalMachine, 0,
                             dialogs::kStatusSaved, true, Entry::Untouched, Entry::Absent},
                    // The autostart change is done and stays done.
                    SaveCase{"PasswordWriteFails", L"newpass", true, Hive::CurrentUser, 0,
                             dialogs::kStatusRunAsAdmin, false, Entry::Written, Entry::Written},
                    SaveCase{"PasswordWriteFailsUnticked", L"newpass", false, Hive::CurrentUser, 0,
                             dialogs::kStatusRunAsAdmin, false, Entry::Absent, Entry::Absent},
                    // The digest would turn each of these into "?", so any other password of the
                    // same length would unlock: refused before anything changes.
                    SaveCase{"Chinese",
                             L"密码",
                             true,
                             {},
                             0,
                             dialogs::kStatusPasswordNotAscii,
                             false,
                             Entry::Untouched,
                             Entry::Untouched},
                    SaveCase{"Accented",
                             L"caf\u00E9",
                             false,
                             {},
                             0,
                             dialogs::kStatusPasswordNotAscii,
                             false,
                             Entry::Untouched,
                             Entry::Untouched},
                    SaveCase{"ControlCharacter",
                             L"new\tpass",
                             true,
                             {},
                             0,
                             dialogs::kStatusPasswordNotAscii,
                             false,
                             Entry::Untouched,
                             Entry::Untouched},
                    SaveCase{"Delete",
                             L"new\x7F",
                             true,
                             {},
                             0,
                             dialogs::kStatusPasswordNotAscii,
                             false,
                             Entry::Untouched,
                             Entry::Untouched},
                    SaveCase{"PrintableBounds",
                             L" ~",
                             true,
                             {},
                             0,
                             dialogs::kStatusSaved,
                             true,
                             Entry::Written,
                             Entry::Written}),
    [](const testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

TEST(SetupSaveOrderTest, RefusedPassword_TouchesNoRegistryKey) {
  FakeRegistry registry;
  fakes::FakeSystemApi system;
  fakes::FakeTaskScheduler tasks;
  for (const wchar_t* password : {L"", L"密码ab"}) {
    dialogs::SaveSetup(password, true, true, registry, system, tasks);
  }
  EXPECT_TRUE(registry.opens.empty());
}

TEST(SetupSaveOrderTest, DigestFails_FailureTextAndNothingTouched) {
  FakeRegistry registry;
  fakes::FakeSystemApi system;
  fakes::FakeTaskScheduler tasks;
  settings::sysPassword = kOldDigest;
  const auto failingDigest = [](const std::wstring&) -> std::wstring {
    throw winapi::Win32Error(87, "converting the password");
  };

  EXPECT_EQ(dialogs::SaveSetup(L"newpass", true, true, registry, system, tasks, failingDigest),
            dialogs::kStatusRunAsAdmin);
  EXPECT_TRUE(registry.opens.empty());
  EXPECT_TRUE(tasks.tasks.empty());
  EXPECT_EQ(settings::sysPassword, kOldDigest);
  settings::sysPassword.clear();
}

TEST(SetupSaveOrderTest, AutostartThenLockSettingThenPassword) {
  FakeRegistry registry;
  fakes::FakeSystemApi system;
  fakes::FakeTaskScheduler tasks;
  dialogs::SaveSetup(L"newpass", true, false, registry, system, tasks);

  ASSERT_EQ(registry.opens.size(), 3u);
  EXPECT_EQ(registry.opens[0].hive, Hive::LocalMachine);
  EXPECT_EQ(registry.opens[1].hive, Hive::CurrentUser);
  EXPECT_EQ(registry.opens[2].hive, Hive::CurrentUser);
  settings::sysPassword.clear();
  settings::sysLockWithoutMeeting = true;
}

// Opens work until the given one; that one and every later one are refused.
class DeniedFrom final : public winapi::Registry {
 public:
  DeniedFrom(winapi::Registry& inner, int firstDenied) : inner_(inner), left_(firstDenied) {}

  winapi::OpenedKey CreateKey(Hive hive, const std::wstring& path, unsigned long access) override {
    if (left_-- <= 0)
      return {kAccessDenied, nullptr};
    return inner_.CreateKey(hive, path, access);
  }
  winapi::OpenedKey OpenKey(Hive hive, const std::wstring& path, unsigned long access) override {
    if (left_-- <= 0)
      return {kAccessDenied, nullptr};
    return inner_.OpenKey(hive, path, access);
  }
  winapi::OpenedKey CreateAdminOnlyKey(Hive hive, const std::wstring& path,
                                       unsigned long access) override {
    if (left_-- <= 0)
      return {kAccessDenied, nullptr};
    return inner_.CreateAdminOnlyKey(hive, path, access);
  }

 private:
  winapi::Registry& inner_;
  int left_;
};

// The lock setting's write is the second open, the password's the third.
struct DeniedFromCase {
  const char* name;
  int firstDenied;
  bool lockSettingStored;  // in the registry and in memory
};

void PrintTo(const DeniedFromCase& c, std::ostream* os) {
  *os << c.name;
}

class SetupSaveDeniedFromTest : public testing::TestWithParam<DeniedFromCase> {
 protected:
  void SetUp() override { settings::sysPassword = kOldDigest; }
  void TearDown() override {
    settings::sysPassword.clear();
    settings::sysLockWithoutMeeting = true;
  }
};

TEST_P(SetupSaveDeniedFromTest, LaterStepsNotDone_PasswordKept) {
  FakeRegistry fake;
  fakes::FakeSystemApi system;
  fakes::FakeTaskScheduler tasks;
  DeniedFrom registry(fake, GetParam().firstDenied);

  EXPECT_EQ(dialogs::SaveSetup(L"newpass", true, false, registry, system, tasks),
            dialogs::kStatusRunAsAdmin);
  EXPECT_EQ(settings::sysPassword, kOldDigest);
  FakeRegistry::Values& stored = fake.Key(Hive::CurrentUser, settings::kSettingsKey);
  EXPECT_EQ(stored.count(settings::kPasswordValue), 0u);
  EXPECT_EQ(settings::sysLockWithoutMeeting, !GetParam().lockSettingStored);
  EXPECT_EQ(stored.count(settings::kLockWithoutMeetingValue),
            GetParam().lockSettingStored ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Steps, SetupSaveDeniedFromTest,
                         testing::Values(DeniedFromCase{"LockSettingWriteFails", 1, false},
                                         DeniedFromCase{"PasswordWriteFails", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
