// The digest and the settings store on the real platform: the system's code page conversion and
// MD5, and the current user's registry, cross-checked with reg.exe.
#include <windows.h>

#include <sddl.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/common/ErrorCode.h"
#include "RegExe.h"
#include "settings/USysParam.h"
#include "support/TestBed.h"
#include "winapi/Error.h"
#include "winapi/Win32Registry.h"

namespace {

constexpr wchar_t kSettingsKeyForRegExe[] = L"HKCU\\Software\\StudyFence";
// Everyone may read; nothing else is granted, so opening for writing is refused.
constexpr wchar_t kReadOnlyDacl[] = L"D:P(A;OICI;KR;;;WD)";
constexpr wchar_t kFullAccessDacl[] = L"D:(A;OICI;KA;;;WD)";
constexpr wchar_t kDigestOfAbc[] = L"900150983CD24FB0D6963F7D28E17F72";

using testing_support::ErrorCodeOf;

TEST(MD5HexTest, Rfc1321Suite_GivesPublishedDigestsInUpperCase) {
  struct Case {
    const wchar_t* text;
    const wchar_t* digest;
  };
  const Case cases[] = {
      {L"", L"D41D8CD98F00B204E9800998ECF8427E"},
      {L"a", L"0CC175B9C0F1B6A831C399E269772661"},
      {L"abc", L"900150983CD24FB0D6963F7D28E17F72"},
      {L"message digest", L"F96B697D7CB7938D525A2F31AAF161D0"},
      {L"abcdefghijklmnopqrstuvwxyz", L"C3FCD3D76192E4007DFB496CCA67E13B"},
      {L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       L"D174AB98D277D9F5A5611C2C9F419D9F"},
      {L"1234567890123456789012345678901234567890"
       L"1234567890123456789012345678901234567890",
       L"57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settings::MD5Hex(c.text), c.digest) << testing::PrintToString(c.text);
  }
}

TEST(MD5HexTest, NonAsciiText_IsConvertedLossilyBeforeHashing) {
  // Each CJK character has no ASCII counterpart and becomes "?".
  EXPECT_EQ(settings::MD5Hex(L"密码"), settings::MD5Hex(L"老师"));
  EXPECT_EQ(settings::MD5Hex(L"密码"), settings::MD5Hex(L"??"));
  // The default conversion flags allow best-fit mappings.
  EXPECT_EQ(settings::MD5Hex(L"café"), settings::MD5Hex(L"cafe"));
}

class SettingsStoreTest : public testing::Test {
 protected:
  void SetUp() override { testbed::ClearSettings(); }
  void TearDown() override { testbed::ClearSettings(); }

  static void StoreRaw(DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, settings::kSettingsKey, settings::kPasswordValue,
                              type, data, size),
              ERROR_SUCCESS);
  }

  winapi::Win32Registry registry;
};

TEST_F(SettingsStoreTest, ReadParam_FreshAccount_CreatesEmptyKeyAndAnswersEmpty) {
  EXPECT_EQ(settings::ReadParam(registry, settings::kPasswordValue), L"");

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\StudyFence", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  winapi::UniqueHkey owned(key);
  DWORD values = 1;
  DWORD subkeys = 1;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 0u);
  EXPECT_EQ(subkeys, 0u);
}

TEST_F(SettingsStoreTest, ReadParam_StoredEmptyString_ReadsEmpty) {
  StoreRaw(REG_SZ, L"", sizeof(wchar_t));
  EXPECT_EQ(settings::ReadParam(registry, settings::kPasswordValue), L"");
}

TEST_F(SettingsStoreTest, ReadParam_DwordPassword_Raises) {
  const DWORD number = 1234;
  StoreRaw(REG_DWORD, &number, sizeof number);
  EXPECT_EQ(ErrorCodeOf([&] { settings::ReadParam(registry, settings::kPasswordValue); }),
            ERROR_UNSUPPORTED_TYPE);
}

TEST_F(SettingsStoreTest, WriteParam_ThenReadBack_AndRegExeSeesItAtHiveRoot) {
  settings::WriteParam(registry, settings::kPasswordValue, kDigestOfAbc);

  EXPECT_EQ(settings::ReadParam(registry, settings::kPasswordValue), kDigestOfAbc);
  const auto seen = regexe::QueryValue(kSettingsKeyForRegExe, L"password");
  ASSERT_TRUE(seen.has_value()) << "reg.exe finds no HKCU\\Software\\StudyFence password";
  EXPECT_EQ(seen->type, L"REG_SZ");
  EXPECT_EQ(seen->data, kDigestOfAbc);
}

// As the registry stores it: the data runs past the first null, and the variable stays unexpanded.
TEST_F(SettingsStoreTest, ReadParam_ExpandableString_ReadUpToFirstNullUnexpanded) {
  constexpr wchar_t kData[] = L"%TEMP%\0junk";
  StoreRaw(REG_EXPAND_SZ, kData, sizeof kData);
  EXPECT_EQ(settings::ReadParam(registry, settings::kPasswordValue), L"%TEMP%");
}

// The settings key exists with a digest in it, but its DACL grants only read, as an administrator
// may set it: opening it for writing is refused, reading is not.
class ReadOnlySettingsKeyTest : public SettingsStoreTest {
 protected:
  void SetUp() override {
    SettingsStoreTest::SetUp();
    StoreRaw(REG_SZ, kDigestOfAbc, sizeof kDigestOfAbc);
    SetDacl(KEY_ALL_ACCESS, kReadOnlyDacl);
  }
  void TearDown() override {
    // The owner may always change the DACL; the key must be deletable again.
    SetDacl(WRITE_DAC, kFullAccessDacl);
    SettingsStoreTest::TearDown();
  }

  static void SetDacl(REGSAM access, const wchar_t* sddl) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, settings::kSettingsKey, 0, access, &key),
              ERROR_SUCCESS);
    winapi::UniqueHkey owned(key);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    const LONG error = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    ASSERT_EQ(error, ERROR_SUCCESS);
  }
};

TEST_F(ReadOnlySettingsKeyTest, WriteParam_Raises) {
  EXPECT_EQ(ErrorCodeOf([&] {
              settings::WriteParam(registry, settings::kPasswordValue,
                                   L"D41D8CD98F00B204E9800998ECF8427E");
            }),
            ERROR_ACCESS_DENIED);
  const auto seen = regexe::QueryValue(kSettingsKeyForRegExe, L"password");
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->data, kDigestOfAbc);
}

TEST_F(ReadOnlySettingsKeyTest, ReadParam_ReadsTheStoredDigest) {
  EXPECT_EQ(settings::ReadParam(registry, settings::kPasswordValue), kDigestOfAbc);
}

}  // namespace
