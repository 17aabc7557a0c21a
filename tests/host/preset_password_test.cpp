// The password given at install time: which texts the installers' PASSWORDHASH may carry, what
// /storepassword stores (and, when refused or refused by the store, what it leaves), and the /hash
// dialog's answer for the two entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/HashForm.h"
#include "fakes/FakeRegistry.h"
#include "guardian/PresetPasswordCommand.h"
#include "settings/PasswordHash.h"
#include "settings/PresetPassword.h"
#include "settings/Settings.h"
#include "settings/StoreNames.h"
#include "winapi/Error.h"

namespace {

using fakes::FakeRegistry;
using winapi::Hive;

constexpr long kAccessDenied = 5;
constexpr wchar_t kOldStored[] =
    L"pbkdf2-sha256$100000$AAAAAAAAAAAAAAAAAAAAAA==$"
    L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

std::wstring WithIterations(const std::wstring& count) {
  return L"pbkdf2-sha256$" + count +
         L"$c2FsdHNhbHRzYWx0c2FsdA==$a2V5a2V5a2V5a2V5a2V5a2V5a2V5a2V5a2V5a2V5a2U=";
}

// --- which stored forms are taken
// -----------------------------------------------------------------

struct FormCase {
  const char* name;
  std::wstring text;
  bool taken;
};

class PresetFormTest : public testing::TestWithParam<FormCase> {};

TEST_P(PresetFormTest, OnlyThePbkdf2FormAtLeastAsSlowAsOursIsTaken) {
  EXPECT_EQ(settings::IsPresetForm(GetParam().text), GetParam().taken);
}

const FormCase kFormCases[] = {
    {"AsHashPasswordWritesIt", WithIterations(L"100000"), true},
    {"Slower", WithIterations(L"1000000"), true},
    {"Faster", WithIterations(L"99999"), false},
    {"OneIteration", WithIterations(L"1"), false},
    // Beyond what a check may take at the prompt.
    {"TooSlow", WithIterations(L"1000001"), false},
    {"Md5Digest", L"5EBE2294ECD0E0F08EAB7690D2A6EE69", false},
    {"PlainPassword", L"secret", false},
    {"Empty", L"", false},
    {"KeyCutShort", L"pbkdf2-sha256$100000$c2FsdHNhbHRzYWx0c2FsdA==$a2V5", false},
    {"OtherAlgorithm",
     L"pbkdf2-sha1$100000$c2FsdHNhbHRzYWx0c2FsdA==$a2V5a2V5a2V5a2V5a2V5a2V5a2V5a2V5a2V5a2V5a2U=",
     false},
    {"TrailingSpace", WithIterations(L"100000") + L" ", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PresetFormTest, testing::ValuesIn(kFormCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PresetFormTest, WhatHashPasswordWritesIsTaken) {
  EXPECT_TRUE(settings::IsPresetForm(settings::HashPassword(L"secret")));
}

// --- /storepassword
// -------------------------------------------------------------------------------

class StorePasswordTest : public testing::Test {
 protected:
  FakeRegistry::Values& Protected() {
    return registry.Key(Hive::LocalMachine, settings::kProtectedKey);
  }
  void StoreOldPasswordAfterWrongEntries() {
    Protected()[settings::kPasswordValue] = {winapi::kRegSz, fakes::StringData(kOldStored)};
    Protected()[settings::kFailedAttemptsValue] = {winapi::kRegDword, fakes::DwordData(5)};
    Protected()[settings::kRetryAfterValue] = {winapi::kRegQword, fakes::QwordData(1234)};
    Protected()[settings::kMeetingPathValue] = {winapi::kRegSz, fakes::StringData(L"C:\\m.exe")};
  }
  settings::Settings Loaded() {
    settings::Settings loaded(registry);
    loaded.Load();
    return loaded;
  }

  FakeRegistry registry;
};

TEST_F(StorePasswordTest, StoresTheFormInTheAdminOnlyStore_TheNextStartIsNoFirstRun) {
  const std::wstring stored = settings::HashPassword(L"secret");

  EXPECT_EQ(guardian::RunStorePassword(registry, stored), guardian::kPresetExitStored);

  EXPECT_EQ(registry.adminOnlyKeys.count({Hive::LocalMachine, settings::kProtectedKey}), 1u);
  EXPECT_EQ(Protected().at(settings::kPasswordValue).type, winapi::kRegSz);
  const settings::Settings loaded = Loaded();
  ASSERT_EQ(loaded.passwordState(), settings::PasswordState::Set);
  EXPECT_TRUE(settings::VerifyPassword(L"secret", loaded.Password()));
}

TEST_F(StorePasswordTest, ReplacesTheStoredPasswordAndItsWait_KeepsTheOtherSettings) {
  StoreOldPasswordAfterWrongEntries();
  const std::wstring stored = settings::HashPassword(L"new");

  EXPECT_EQ(guardian::RunStorePassword(registry, stored), guardian::kPresetExitStored);

  const settings::Settings loaded = Loaded();
  EXPECT_EQ(loaded.Password(), stored);
  EXPECT_EQ(loaded.attempts(), settings::Attempts{});
  EXPECT_EQ(loaded.MeetingPath(), L"C:\\m.exe");
}

TEST_F(StorePasswordTest, RefusedForm_ExitsWithTheRefusal_AndTouchesNothing) {
  StoreOldPasswordAfterWrongEntries();
  const int writesBefore = registry.writes;

  for (const std::wstring text : {L"secret", L"5EBE2294ECD0E0F08EAB7690D2A6EE69", L""}) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    EXPECT_EQ(guardian::RunStorePassword(registry, text), guardian::kPresetExitRefused);
  }

  EXPECT_EQ(registry.writes, writesBefore);
  EXPECT_TRUE(registry.opens.empty());
  EXPECT_EQ(Loaded().Password(), kOldStored);
}

TEST_F(StorePasswordTest, StoreRefusesTheWrite_ExitsFailed_AndNoPasswordIsThere) {
  registry.setError = kAccessDenied;

  EXPECT_EQ(guardian::RunStorePassword(registry, settings::HashPassword(L"secret")),
            guardian::kPresetExitFailed);

  registry.setError = winapi::kErrorSuccess;
  EXPECT_EQ(Loaded().passwordState(), settings::PasswordState::NotSet);
}

// --- the /hash dialog's answer
// --------------------------------------------------------------------

std::wstring FailingDigest(const std::wstring&) {
  throw winapi::Win32Error(kAccessDenied, "hashing");
}

struct HashCase {
  const char* name;
  std::wstring password;
  std::wstring again;
  std::wstring status;
};

class HashFormTest : public testing::TestWithParam<HashCase> {};

TEST_P(HashFormTest, RefusedEntries_SayWhy_AndGiveNoForm) {
  const dialogs::HashAnswer answer = dialogs::MakeStoredForm(GetParam().password, GetParam().again);
  EXPECT_EQ(answer.status, GetParam().status);
  EXPECT_EQ(answer.stored, L"");
}

const HashCase kHashCases[] = {
    {"BothEmpty", L"", L"", dialogs::kStatusPasswordEmpty},
    {"FirstEmpty", L"", L"secret", dialogs::kStatusPasswordEmpty},
    {"SecondEmpty", L"secret", L"", dialogs::kStatusPasswordsDiffer},
    {"Differ", L"secret", L"secreT", dialogs::kStatusPasswordsDiffer},
    {"DifferOnlyAtTheEnd", L"secret", L"secret ", dialogs::kStatusPasswordsDiffer},
    {"Chinese", L"密码", L"密码", dialogs::kStatusPasswordNotAscii},
    {"Tab", L"a\tb", L"a\tb", dialogs::kStatusPasswordNotAscii},
};

INSTANTIATE_TEST_SUITE_P(Cases, HashFormTest, testing::ValuesIn(kHashCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HashFormTest, SamePasswordTwice_GivesAFormThatVerifiesIt_AndThatTheInstallersTake) {
  const dialogs::HashAnswer answer = dialogs::MakeStoredForm(L"Se cret!~", L"Se cret!~");

  EXPECT_EQ(answer.status, dialogs::kStatusHashMade);
  EXPECT_TRUE(settings::VerifyPassword(L"Se cret!~", answer.stored));
  EXPECT_FALSE(settings::VerifyPassword(L"Se cret!", answer.stored));
  EXPECT_TRUE(settings::IsPresetForm(answer.stored));
}

TEST(HashFormTest, DigestFails_SaysSoWithItsCode_AndGivesNoForm) {
  const dialogs::HashAnswer answer = dialogs::MakeStoredForm(L"secret", L"secret", &FailingDigest);

  EXPECT_EQ(answer.status, dialogs::FailureText(dialogs::SaveStep::Digest, kAccessDenied));
  EXPECT_EQ(answer.stored, L"");
}

}  // namespace
