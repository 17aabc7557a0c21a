// The setup dialog's Save steps against an in-memory registry: the status line for each outcome and
// what is stored, autostart, lock setting and password, in the order the steps run.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dialogs/IdleWatch.h"
#include "dialogs/SetupSave.h"
#include "fakes/FakeFileSecurity.h"
#include "fakes/FakeRegistry.h"
#include "fakes/FakeSystemApi.h"
#include "fakes/FakeTaskScheduler.h"
#include "settings/LogonTask.h"
#include "settings/PasswordHash.h"
#include "settings/Settings.h"
#include "settings/USysParam.h"
#include "winapi/Error.h"

namespace {

using fakes::FakeRegistry;
using winapi::Hive;

constexpr long kAccessDenied = 5;
constexpr long kOtherError = 1021;  // ERROR_CHILD_MUST_BE_VOLATILE: any error but a refusal
constexpr long kTaskAccessDenied = static_cast<long>(0x80070005);  // E_ACCESSDENIED
constexpr long kTaskOtherError = static_cast<long>(0x80041318);    // SCHED_E_MALFORMEDXML
constexpr wchar_t kOldDigest[] = L"00000000000000000000000000000000";
constexpr wchar_t kStoredRunPath[] = L"\"C:\\old\\StudyFence.exe\"";
constexpr wchar_t kStoredTask[] = L"<Task/>";

// Refuses every open of one key with the given error once armed, as the system does for a user
// without rights there; every other key works as usual. Opens before arming (the settings' load)
// work too.
class KeyDenied final : public winapi::Registry {
 public:
  KeyDenied(winapi::Registry& inner, const wchar_t* path, long error)
      : inner_(inner), path_(path), error_(error) {}

  bool armed = false;

  winapi::OpenedKey CreateKey(Hive hive, const std::wstring& path, unsigned long access) override {
    if (Denied(path))
      return {error_, nullptr};
    return inner_.CreateKey(hive, path, access);
  }
  winapi::OpenedKey OpenKey(Hive hive, const std::wstring& path, unsigned long access) override {
    if (Denied(path))
      return {error_, nullptr};
    return inner_.OpenKey(hive, path, access);
  }
  winapi::OpenedKey CreateAdminOnlyKey(Hive hive, const std::wstring& path,
                                       unsigned long access) override {
    if (Denied(path))
      return {error_, nullptr};
    return inner_.CreateAdminOnlyKey(hive, path, access);
  }

 private:
  bool Denied(const std::wstring& path) const { return armed && path_ != nullptr && path == path_; }

  winapi::Registry& inner_;
  const wchar_t* path_;
  long error_;
};

// Where the exe is, and what its file and folder say of who may write them.
enum class Folder { Protected, Writable, Unreadable };

fakes::FakeFileSecurity InstalledIn(Folder folder) {
  const fakes::FakeSystemApi system;
  const std::wstring exe = system.executablePath;
  const std::wstring dir = exe.substr(0, exe.rfind(L'\\'));
  const winapi::ObjectSecurity administratorsOnly{
      winapi::kSidTrustedInstaller,
      true,
      {{winapi::AceKind::Allow, winapi::kWriteAccess, winapi::kSidAdministrators}}};
  // A standard user's Downloads: the user owns it and may write there.
  const std::wstring user = L"S-1-5-21-1-2-3-1001";
  const winapi::ObjectSecurity usersOwn{user, true, {{winapi::AceKind::Allow, 0x1F01FF, user}}};
  fakes::FakeFileSecurity files;
  files.objects[exe] = administratorsOnly;
  files.objects[dir] = folder == Folder::Writable ? usersOwn : administratorsOnly;
  if (folder == Folder::Unreadable)
    files.readErrors[exe] = kOtherError;
  return files;
}

FakeRegistry::Values& Store(FakeRegistry& fake) {
  return fake.Key(Hive::LocalMachine, settings::kProtectedKey);
}

// The settings in force over `registry`, holding the old digest.
void LoadOldSettings(FakeRegistry& fake, settings::Settings& settings) {
  Store(fake)[settings::kPasswordValue] = {winapi::kRegSz, fakes::StringData(kOldDigest)};
  settings.Load();
}

// The autostart value and the logon task, each.
enum class Entry { Absent, Written, Untouched };

struct SaveCase {
  const char* name;
  std::wstring password;
  bool startAtBoot;
  const wchar_t* deniedKey;  // with deniedError; none when null
  long deniedError;
  long taskError;  // the task registration answers it
  std::wstring status;
  bool digestStored;  // in the store and in the settings in force
  Entry run;
  Entry task;
  Folder folder = Folder::Protected;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
  *os << c.name;
}

class SetupSaveTest : public testing::TestWithParam<SaveCase> {
 protected:
  FakeRegistry::Values& Stored() { return Store(fake_); }
  FakeRegistry::Values& RunKey() { return fake_.Key(Hive::LocalMachine, settings::kRunKey64); }

  FakeRegistry fake_;
  fakes::FakeSystemApi system_;  // 64-bit Windows
  fakes::FakeTaskScheduler tasks_;
  fakes::FakeFileSecurity files_;
};

TEST_P(SetupSaveTest, SaveSetup_ReportsAndStoresInOrder) {
  const SaveCase& c = GetParam();
  RunKey()[settings::kAutoRunValue] = {winapi::kRegSz, fakes::StringData(kStoredRunPath)};
  tasks_.tasks[settings::kLogonTaskName] = kStoredTask;
  tasks_.registerError = c.taskError;
  files_ = InstalledIn(c.folder);
  KeyDenied registry(fake_, c.deniedKey, c.deniedError);
  settings::Settings inForce(registry);
  LoadOldSettings(fake_, inForce);
  registry.armed = true;

  // Unticked, the opposite of what is in force, so that taking it over shows.
  EXPECT_EQ(dialogs::SaveSetup(c.password, c.startAtBoot, false, inForce,
                               {registry, system_, tasks_, files_}),
            c.status);

  // Stored and taken over exactly when the digest is: no row fails between the two.
  if (c.digestStored) {
    EXPECT_EQ(Stored()[settings::kLockWithoutMeetingValue].data, fakes::DwordData(0));
    EXPECT_FALSE(inForce.LockWithoutMeeting());
  } else {
    EXPECT_EQ(Stored().count(settings::kLockWithoutMeetingValue), 0u);
    EXPECT_TRUE(inForce.LockWithoutMeeting());
  }

  if (c.digestStored) {
    // Stored and taken over in the PBKDF2 form, which the password unlocks.
    EXPECT_EQ(settings::FormOf(inForce.Password()), settings::PasswordForm::Pbkdf2);
    EXPECT_EQ(Stored()[settings::kPasswordValue].data, fakes::StringData(inForce.Password()));
    EXPECT_TRUE(settings::VerifyPassword(c.password, inForce.Password()));
  } else {
    EXPECT_EQ(inForce.Password(), kOldDigest);
    EXPECT_EQ(Stored()[settings::kPasswordValue].data, fakes::StringData(kOldDigest));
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
    testing::Values(
        SaveCase{"Empty", L"", true, nullptr, 0, 0, dialogs::kStatusPasswordEmpty, false,
                 Entry::Untouched, Entry::Untouched},
        SaveCase{"Saved", L"newpass", true, nullptr, 0, 0, dialogs::kStatusSaved, true,
                 Entry::Written, Entry::Written},
        SaveCase{"SavedWithoutAutostart", L"newpass", false, nullptr, 0, 0, dialogs::kStatusSaved,
                 true, Entry::Absent, Entry::Absent},
        // The Run key does not open, so the task is not registered either.
        SaveCase{"AutostartRefused", L"newpass", true, settings::kRunKey64, kAccessDenied, 0,
                 dialogs::kStatusRunAsAdmin, false, Entry::Untouched, Entry::Untouched},
        // Only a refusal asks for the administrator: anything else says what failed.
        SaveCase{"AutostartFailsOtherwise", L"newpass", true, settings::kRunKey64, kOtherError, 0,
                 L"开机启动设置失败（错误 1021）", false, Entry::Untouched, Entry::Untouched},
        SaveCase{"LogonTaskRefused", L"newpass", true, nullptr, 0, kTaskAccessDenied,
                 dialogs::kStatusRunAsAdmin, false, Entry::Untouched, Entry::Untouched},
        SaveCase{"LogonTaskFailsOtherwise", L"newpass", true, nullptr, 0, kTaskOtherError,
                 L"开机启动设置失败（错误 0x80041318）", false, Entry::Untouched, Entry::Untouched},
        // Removing the autostart entry fails silently, so the password is still stored.
        SaveCase{"AutostartRemovalFails", L"newpass", false, settings::kRunKey64, kAccessDenied, 0,
                 dialogs::kStatusSaved, true, Entry::Untouched, Entry::Absent},
        // The autostart change is done and stays done.
        SaveCase{"StoreRefused", L"newpass", true, settings::kProtectedKey, kAccessDenied, 0,
                 dialogs::kStatusRunAsAdmin, false, Entry::Written, Entry::Written},
        SaveCase{"StoreRefusedUnticked", L"newpass", false, settings::kProtectedKey, kAccessDenied,
                 0, dialogs::kStatusRunAsAdmin, false, Entry::Absent, Entry::Absent},
        SaveCase{"StoreFailsOtherwise", L"newpass", true, settings::kProtectedKey, kOtherError, 0,
                 L"无会议时锁屏设置保存失败（错误 1021）", false, Entry::Written, Entry::Written},
        // The digest would turn each of these into "?", so any other password of the same
        // length would unlock: refused before anything changes.
        SaveCase{"Chinese", L"密码", true, nullptr, 0, 0, dialogs::kStatusPasswordNotAscii, false,
                 Entry::Untouched, Entry::Untouched},
        SaveCase{"Accented", L"caf\u00E9", false, nullptr, 0, 0, dialogs::kStatusPasswordNotAscii,
                 false, Entry::Untouched, Entry::Untouched},
        SaveCase{"ControlCharacter", L"new\tpass", true, nullptr, 0, 0,
                 dialogs::kStatusPasswordNotAscii, false, Entry::Untouched, Entry::Untouched},
        SaveCase{"Delete", L"new\x7F", true, nullptr, 0, 0, dialogs::kStatusPasswordNotAscii, false,
                 Entry::Untouched, Entry::Untouched},
        SaveCase{"PrintableBounds", L" ~", true, nullptr, 0, 0, dialogs::kStatusSaved, true,
                 Entry::Written, Entry::Written},
        // Started from a folder the child may write: no autostart, and nothing else stored.
        SaveCase{"WritableFolder", L"newpass", true, nullptr, 0, 0, dialogs::kStatusInstallFirst,
                 false, Entry::Untouched, Entry::Untouched, Folder::Writable},
        // Removing it is still allowed from there.
        SaveCase{"WritableFolderUnticked", L"newpass", false, nullptr, 0, 0, dialogs::kStatusSaved,
                 true, Entry::Absent, Entry::Absent, Folder::Writable},
        SaveCase{"FolderUnreadable", L"newpass", true, nullptr, 0, 0,
                 L"开机启动设置失败（错误 1021）", false, Entry::Untouched, Entry::Untouched,
                 Folder::Unreadable}),
    [](const testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

TEST(SetupSaveOrderTest, RefusedPassword_TouchesNoRegistryKey) {
  FakeRegistry registry;
  settings::Settings inForce(registry);
  fakes::FakeSystemApi system;
  fakes::FakeTaskScheduler tasks;
  fakes::FakeFileSecurity files = InstalledIn(Folder::Protected);
  for (const wchar_t* password : {L"", L"密码ab"}) {
    dialogs::SaveSetup(password, true, true, inForce, {registry, system, tasks, files});
  }
  EXPECT_TRUE(registry.opens.empty());
}

TEST(SetupSaveOrderTest, DigestFails_FailureTextAndNothingTouched) {
  FakeRegistry registry;
  settings::Settings inForce(registry);
  LoadOldSettings(registry, inForce);
  registry.opens.clear();
  fakes::FakeSystemApi system;
  fakes::FakeTaskScheduler tasks;
  fakes::FakeFileSecurity files = InstalledIn(Folder::Protected);
  const auto failingDigest = [](const std::wstring&) -> std::wstring {
    throw winapi::Win32Error(87, "converting the password");
  };

  EXPECT_EQ(dialogs::SaveSetup(L"newpass", true, true, inForce, {registry, system, tasks, files},
                               failingDigest),
            L"密码加密失败（错误 87）");
  EXPECT_TRUE(registry.opens.empty());
  EXPECT_TRUE(tasks.tasks.empty());
  EXPECT_EQ(inForce.Password(), kOldDigest);
}

TEST(SetupSaveOrderTest, AutostartThenLockSettingThenPassword_AllInTheProtectedStore) {
  FakeRegistry registry;
  settings::Settings inForce(registry);
  fakes::FakeSystemApi system;
  fakes::FakeTaskScheduler tasks;
  fakes::FakeFileSecurity files = InstalledIn(Folder::Protected);
  dialogs::SaveSetup(L"newpass", true, false, inForce, {registry, system, tasks, files});

  ASSERT_EQ(registry.opens.size(), 3u);
  EXPECT_EQ(registry.opens[0].path, settings::kRunKey64);
  for (int i : {1, 2}) {
    EXPECT_EQ(registry.opens[i].hive, Hive::LocalMachine);
    EXPECT_EQ(registry.opens[i].path, settings::kProtectedKey);
    EXPECT_TRUE(registry.opens[i].adminOnly);
    EXPECT_NE(registry.opens[i].access & winapi::kKeyWow64_64Key, 0u);
  }
  EXPECT_TRUE(registry.Key(Hive::CurrentUser, settings::kPerUserKey).empty());
}

// The store's writes work until the given one; that one and every later one are refused.
class DeniedFrom final : public winapi::Registry {
 public:
  DeniedFrom(winapi::Registry& inner, int firstDenied) : inner_(inner), left_(firstDenied) {}

  winapi::OpenedKey CreateKey(Hive hive, const std::wstring& path, unsigned long access) override {
    return inner_.CreateKey(hive, path, access);
  }
  winapi::OpenedKey OpenKey(Hive hive, const std::wstring& path, unsigned long access) override {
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

struct DeniedFromCase {
  const char* name;
  int firstDenied;  // the store's writes counted from the save on
  bool lockSettingStored;
};

void PrintTo(const DeniedFromCase& c, std::ostream* os) {
  *os << c.name;
}

class SetupSaveDeniedFromTest : public testing::TestWithParam<DeniedFromCase> {};

TEST_P(SetupSaveDeniedFromTest, LaterStepsNotDone_PasswordKept) {
  FakeRegistry fake;
  fakes::FakeSystemApi system;
  fakes::FakeTaskScheduler tasks;
  fakes::FakeFileSecurity files = InstalledIn(Folder::Protected);
  settings::Settings loaded(fake);
  LoadOldSettings(fake, loaded);
  // A load secures the store with one write of its own, before the save's.
  DeniedFrom registry(fake, GetParam().firstDenied + 1);
  settings::Settings inForce(registry);
  inForce.Load();

  EXPECT_EQ(dialogs::SaveSetup(L"newpass", true, false, inForce, {registry, system, tasks, files}),
            dialogs::kStatusRunAsAdmin);
  EXPECT_EQ(inForce.Password(), kOldDigest);
  EXPECT_EQ(Store(fake)[settings::kPasswordValue].data, fakes::StringData(kOldDigest));
  EXPECT_EQ(inForce.LockWithoutMeeting(), !GetParam().lockSettingStored);
  EXPECT_EQ(Store(fake).count(settings::kLockWithoutMeetingValue),
            GetParam().lockSettingStored ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Steps, SetupSaveDeniedFromTest,
                         testing::Values(DeniedFromCase{"LockSettingWriteFails", 0, false},
                                         DeniedFromCase{"PasswordWriteFails", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The setup dialog's idle close: only input while it is in front keeps it open.
struct IdleCase {
  const char* name;
  std::uint32_t inputAt;  // ms after the start; 0: none
  bool inFront;
  std::uint32_t askedAt;
  bool expired;
};

void PrintTo(const IdleCase& c, std::ostream* os) {
  *os << c.name;
}

class IdleWatchTest : public testing::TestWithParam<IdleCase> {};

TEST_P(IdleWatchTest, ExpiresOnlyAfterTheTimeoutWithoutItsOwnInput) {
  const IdleCase& c = GetParam();
  constexpr std::uint32_t kTimeout = 300'000;
  // Near the wrap of the tick count, which must not matter.
  constexpr std::uint32_t kStart = 0xFFFF0000u;
  constexpr std::uint32_t kInputBefore = kStart - 5;
  dialogs::IdleWatch watch(kTimeout);
  watch.Start(kStart, kInputBefore);
  const std::uint32_t lastInput = c.inputAt != 0 ? kStart + c.inputAt : kInputBefore;
  if (c.inputAt != 0)
    EXPECT_FALSE(watch.Expired(lastInput, lastInput, c.inFront));
  EXPECT_EQ(watch.Expired(kStart + c.askedAt, lastInput, c.inFront), c.expired);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdleWatchTest,
    testing::Values(IdleCase{"NoInput_JustBefore", 0, true, 299'999, false},
                    IdleCase{"NoInput_AtTimeout", 0, true, 300'000, true},
                    IdleCase{"InputInFront_RestartsTheWait", 200'000, true, 400'000, false},
                    IdleCase{"InputInFront_ThenTimeoutAgain", 200'000, true, 500'000, true},
                    IdleCase{"InputElsewhere_DoesNotCount", 200'000, false, 300'000, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
