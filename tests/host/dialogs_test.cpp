// The setup dialog's Save steps against an in-memory registry: the status line for each outcome and
// what is stored, autostart and digest, in the order the steps run.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dialogs/SetupSave.h"
#include "fakes/FakeRegistry.h"
#include "fakes/FakeSystemApi.h"
#include "settings/USysParam.h"

namespace {

using fakes::FakeRegistry;
using winapi::Hive;

constexpr long kAccessDenied = 5;
constexpr wchar_t kOldDigest[] = L"00000000000000000000000000000000";
constexpr wchar_t kStoredRunPath[] = L"\"C:\\old\\StudyFence.exe\"";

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

 private:
  winapi::Registry& inner_;
  std::optional<Hive> denied_;
};

enum class Run { Absent, Written, Untouched };

struct SaveCase {
  const char* name;
  std::wstring password;
  bool startAtBoot;
  std::optional<Hive> denied;
  const wchar_t* status;
  bool digestStored;  // in the registry and in sysPassword
  Run run;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
  *os << c.name;
}

class SetupSaveTest : public testing::TestWithParam<SaveCase> {
 protected:
  void SetUp() override { settings::sysPassword = kOldDigest; }
  void TearDown() override { settings::sysPassword.clear(); }

  FakeRegistry::Values& Settings() { return fake_.Key(Hive::CurrentUser, settings::kSettingsKey); }
  FakeRegistry::Values& RunKey() { return fake_.Key(Hive::LocalMachine, settings::kRunKey64); }

  FakeRegistry fake_;
  fakes::FakeSystemApi system_;  // 64-bit Windows
};

TEST_P(SetupSaveTest, SaveSetup_ReportsAndStoresInOrder) {
  const SaveCase& c = GetParam();
  RunKey()[settings::kAutoRunValue] = {winapi::kRegSz, fakes::StringData(kStoredRunPath)};
  HiveDenied registry(fake_, c.denied);

  EXPECT_EQ(dialogs::SaveSetup(c.password, c.startAtBoot, registry, system_), c.status);

  const std::wstring digest = settings::MD5Hex(c.password);
  EXPECT_EQ(settings::sysPassword, c.digestStored ? digest : kOldDigest);
  if (c.digestStored) {
    ASSERT_EQ(Settings().count(settings::kPasswordValue), 1u);
    EXPECT_EQ(Settings()[settings::kPasswordValue].data, fakes::StringData(digest));
  } else {
    EXPECT_EQ(Settings().count(settings::kPasswordValue), 0u);
  }
  switch (c.run) {
    case Run::Absent:
      EXPECT_EQ(RunKey().count(settings::kAutoRunValue), 0u);
      break;
    case Run::Written:
      ASSERT_EQ(RunKey().count(settings::kAutoRunValue), 1u);
      EXPECT_NE(RunKey()[settings::kAutoRunValue].data, fakes::StringData(kStoredRunPath));
      break;
    case Run::Untouched:
      EXPECT_EQ(RunKey()[settings::kAutoRunValue].data, fakes::StringData(kStoredRunPath));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SetupSaveTest,
    testing::Values(
        SaveCase{"Empty", L"", true, {}, dialogs::kStatusPasswordEmpty, false, Run::Untouched},
        SaveCase{"Saved", L"newpass", true, {}, dialogs::kStatusSaved, true, Run::Written},
        SaveCase{"SavedWithoutAutostart",
                 L"newpass",
                 false,
                 {},
                 dialogs::kStatusSaved,
                 true,
                 Run::Absent},
        SaveCase{"AutostartFails", L"newpass", true, Hive::LocalMachine, dialogs::kStatusRunAsAdmin,
                 false, Run::Untouched},
        // Removing the autostart entry fails silently, so the password is still stored.
        SaveCase{"AutostartRemovalFails", L"newpass", false, Hive::LocalMachine,
                 dialogs::kStatusSaved, true, Run::Untouched},
        // The autostart change is done and stays done.
        SaveCase{"PasswordWriteFails", L"newpass", true, Hive::CurrentUser,
                 dialogs::kStatusRunAsAdmin, false, Run::Written},
        SaveCase{"PasswordWriteFailsUnticked", L"newpass", false, Hive::CurrentUser,
                 dialogs::kStatusRunAsAdmin, false, Run::Absent},
        // The digest would turn each of these into "?", so any other password of the same
        // length would unlock: refused before anything changes.
        SaveCase{
            "Chinese", L"密码", true, {}, dialogs::kStatusPasswordNotAscii, false, Run::Untouched},
        SaveCase{"Accented",
                 L"caf\u00E9",
                 false,
                 {},
                 dialogs::kStatusPasswordNotAscii,
                 false,
                 Run::Untouched},
        SaveCase{"ControlCharacter",
                 L"new\tpass",
                 true,
                 {},
                 dialogs::kStatusPasswordNotAscii,
                 false,
                 Run::Untouched},
        SaveCase{"Delete",
                 L"new\x7F",
                 true,
                 {},
                 dialogs::kStatusPasswordNotAscii,
                 false,
                 Run::Untouched},
        SaveCase{"PrintableBounds", L" ~", true, {}, dialogs::kStatusSaved, true, Run::Written}),
    [](const testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

TEST(SetupSaveOrderTest, RefusedPassword_TouchesNoRegistryKey) {
  FakeRegistry registry;
  fakes::FakeSystemApi system;
  for (const wchar_t* password : {L"", L"密码ab"}) {
    dialogs::SaveSetup(password, true, registry, system);
  }
  EXPECT_TRUE(registry.opens.empty());
}

TEST(SetupSaveOrderTest, AutostartIsChangedBeforeThePasswordIsStored) {
  FakeRegistry registry;
  fakes::FakeSystemApi system;
  dialogs::SaveSetup(L"newpass", true, registry, system);

  ASSERT_EQ(registry.opens.size(), 2u);
  EXPECT_EQ(registry.opens[0].hive, Hive::LocalMachine);
  EXPECT_EQ(registry.opens[1].hive, Hive::CurrentUser);
  settings::sysPassword.clear();
}

}  // namespace
