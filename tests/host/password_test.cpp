// The stored password's forms and their check against an in-memory registry: the PBKDF2 text and
// its parts, the MD5 digest text of earlier versions and its upgrade, and what counts as nothing
// stored. PBKDF2 and the random bytes come from the host's stand-in; the platform's own are
// checked by the Windows-side tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/FakeRegistry.h"
#include "settings/Base64.h"
#include "settings/PasswordHash.h"
#include "settings/Settings.h"
#include "settings/StoredPassword.h"
#include "settings/USysParam.h"
#include "winapi/Digest.h"

namespace {

using fakes::FakeRegistry;
using fakes::StringData;
using winapi::Hive;

constexpr long kAccessDenied = 5;
constexpr wchar_t kPassword[] = L"secret";
constexpr wchar_t kMd5OfPassword[] = L"5EBE2294ECD0E0F08EAB7690D2A6EE69";
// "secret" with the salt 00 01 … 0F and 1000 iterations, made by another implementation of
// PBKDF2-HMAC-SHA256 (Python's hashlib).
constexpr wchar_t kReferenceStored[] =
    L"pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$Tvsru20utY6o3q7VRBeuL9h/1QqKhWhwk2PaYNRWBgY=";
// A valid salt and key in base64, for building malformed texts around them.
constexpr wchar_t kSalt[] = L"AAECAwQFBgcICQoLDA0ODw==";
constexpr wchar_t kKey[] = L"Tvsru20utY6o3q7VRBeuL9h/1QqKhWhwk2PaYNRWBgY=";

winapi::Bytes BytesOf(const std::string& text) {
  return winapi::Bytes(text.begin(), text.end());
}

winapi::Bytes FromHex(const std::string& hex) {
  winapi::Bytes bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::vector<std::wstring> Fields(const std::wstring& stored) {
  std::vector<std::wstring> fields(1);
  for (wchar_t c : stored) {
    if (c == L'$') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::optional<winapi::Bytes> DecodeWide(const std::wstring& text) {
  return settings::Base64Decode(std::string(text.begin(), text.end()));
}

// --- base64 ------------------------------------------------------------------------------------

TEST(Base64Test, Rfc4648Vectors_EncodeAndDecodeBack) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(settings::Base64Encode(BytesOf(bytes)), text);
    EXPECT_EQ(settings::Base64Decode(text), BytesOf(bytes)) << text;
  }
  const winapi::Bytes all = FromHex("00ff10fbef3e3f7f80");
  EXPECT_EQ(settings::Base64Decode(settings::Base64Encode(all)), all);
}

TEST(Base64Test, Decode_NotAsEncoded_AnswersNothing) {
  for (const char* text : {"Zg", "Zg=", "Zm9", "Z===", "Zg==Zg==", "Zh==", "Zm9=", "Zm-v", "Zm_v",
                           "Zm9v\n", " Zm9v", "===="}) {
    EXPECT_EQ(settings::Base64Decode(text), std::nullopt) << text;
  }
}

// --- PBKDF2 ------------------------------------------------------------------------------------

TEST(Pbkdf2Test, PublishedVectors) {
  struct Vector {
    std::string password;
    std::string salt;
    std::uint64_t iterations;
    std::string key;
  };
  const Vector vectors[] = {
      {"password", "salt", 1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
      {"password", "salt", 4096,
       "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
      // RFC 7914, section 11.
      {"passwd", "salt", 1,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
       "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
  };
  for (const Vector& v : vectors) {
    const winapi::Bytes expected = FromHex(v.key);
    EXPECT_EQ(winapi::Pbkdf2HmacSha256(v.password, BytesOf(v.salt), v.iterations, expected.size()),
              expected)
        << v.password << " " << v.iterations;
  }
}

// --- the stored forms --------------------------------------------------------------------------

TEST(HashPasswordTest, SelfDescribingTextWithCountSaltAndKey) {
  const std::wstring stored = settings::HashPassword(kPassword);

  const std::vector<std::wstring> fields = Fields(stored);
  ASSERT_EQ(fields.size(), 4u) << testing::PrintToString(stored);
  EXPECT_EQ(fields[0], L"pbkdf2-sha256");
  EXPECT_EQ(fields[1], L"100000");
  const std::optional<winapi::Bytes> salt = DecodeWide(fields[2]);
  const std::optional<winapi::Bytes> key = DecodeWide(fields[3]);
  ASSERT_TRUE(salt && key);
  EXPECT_EQ(salt->size(), 16u);
  EXPECT_EQ(*key, winapi::Pbkdf2HmacSha256("secret", *salt, 100000, 32));
  EXPECT_EQ(settings::FormOf(stored), settings::PasswordForm::Pbkdf2);
}

TEST(HashPasswordTest, RoundTrip_OnlyThePasswordMatches) {
  const std::wstring stored = settings::HashPassword(kPassword);

  EXPECT_TRUE(settings::VerifyPassword(kPassword, stored));
  for (const wchar_t* other : {L"Secret", L"secret ", L"secre", L""})
    EXPECT_FALSE(settings::VerifyPassword(other, stored)) << testing::PrintToString(other);
}

TEST(HashPasswordTest, FreshSaltEachTime_NoTraceOfTheMd5Digest) {
  const std::wstring first = settings::HashPassword(kPassword);
  const std::wstring second = settings::HashPassword(kPassword);
  EXPECT_NE(first, second);
  EXPECT_NE(Fields(first)[2], Fields(second)[2]);

  std::wstring lowerMd5 = kMd5OfPassword;
  std::transform(lowerMd5.begin(), lowerMd5.end(), lowerMd5.begin(), std::towlower);
  for (const std::wstring& stored : {first, second}) {
    EXPECT_EQ(stored.find(kMd5OfPassword), std::wstring::npos);
    EXPECT_EQ(stored.find(lowerMd5), std::wstring::npos);
  }
}

// The check takes the salt and the count from the stored text, as another implementation wrote it.
TEST(VerifyPasswordTest, ReferenceText_UnlocksWithItsPasswordOnly) {
  EXPECT_TRUE(settings::VerifyPassword(kPassword, kReferenceStored));
  EXPECT_FALSE(settings::VerifyPassword(L"Secret", kReferenceStored));
  // The same key under another count or salt is another password's.
  EXPECT_FALSE(settings::VerifyPassword(
      kPassword, std::wstring(L"pbkdf2-sha256$1001$") + kSalt + L"$" + kKey));
  EXPECT_FALSE(settings::VerifyPassword(
      kPassword, std::wstring(L"pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0OEA==$") + kKey));
}

TEST(VerifyPasswordTest, Md5Digest_ComparedExactly) {
  EXPECT_EQ(settings::FormOf(kMd5OfPassword), settings::PasswordForm::Md5);
  EXPECT_TRUE(settings::VerifyPassword(kPassword, kMd5OfPassword));
  EXPECT_FALSE(settings::VerifyPassword(L"Secret", kMd5OfPassword));
  EXPECT_FALSE(settings::VerifyPassword(L"", L""));
}

struct MalformedCase {
  const char* name;
  std::wstring stored;
};
void PrintTo(const MalformedCase& c, std::ostream* os) {
  *os << c.name;
}

std::wstring Pbkdf2Text(const std::wstring& count, const std::wstring& salt,
                        const std::wstring& key) {
  return L"pbkdf2-sha256$" + count + L"$" + salt + L"$" + key;
}

class MalformedStoredTest : public testing::TestWithParam<MalformedCase> {};

// Neither form: damaged, so that it locks rather than opens; matches nothing; left as it is.
TEST_P(MalformedStoredTest, CountsAsDamagedAndIsLeftAsItIs) {
  const std::wstring& stored = GetParam().stored;
  FakeRegistry registry;
  FakeRegistry::Values& store = registry.Key(Hive::LocalMachine, settings::kProtectedKey);
  store[settings::kPasswordValue] = {winapi::kRegSz, StringData(stored)};

  EXPECT_EQ(settings::FormOf(stored), settings::PasswordForm::None);
  EXPECT_FALSE(settings::VerifyPassword(kPassword, stored));
  EXPECT_EQ(settings::ReadStoredPassword(registry, settings::kProtectedStore).state,
            settings::PasswordState::Damaged);
  EXPECT_EQ(store[settings::kPasswordValue].data, StringData(stored));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedStoredTest,
    testing::Values(
        MalformedCase{"UnknownAlgorithm", L"pbkdf2-sha1$1000$" + std::wstring(kSalt) + L"$" + kKey},
        MalformedCase{"AlgorithmInUpperCase",
                      L"PBKDF2-SHA256$1000$" + std::wstring(kSalt) + L"$" + kKey},
        MalformedCase{"CountZero", Pbkdf2Text(L"0", kSalt, kKey)},
        MalformedCase{"CountAboveMaximum", Pbkdf2Text(L"1000001", kSalt, kKey)},
        // Ten million iterations stall the prompt for seconds at every check.
        MalformedCase{"CountTenMillion", Pbkdf2Text(L"10000000", kSalt, kKey)},
        MalformedCase{"CountOverflowing", Pbkdf2Text(L"18446744073709552616", kSalt, kKey)},
        MalformedCase{"CountEmpty", Pbkdf2Text(L"", kSalt, kKey)},
        MalformedCase{"CountSigned", Pbkdf2Text(L"+1000", kSalt, kKey)},
        MalformedCase{"CountNotDecimal", Pbkdf2Text(L"0x3E8", kSalt, kKey)},
        MalformedCase{"SaltBadBase64", Pbkdf2Text(L"1000", L"AAECAwQFBgcICQoLDA0OD!==", kKey)},
        MalformedCase{"SaltShort", Pbkdf2Text(L"1000", L"AAECAwQFBgcICQoLDA0O", kKey)},
        MalformedCase{"SaltLong", Pbkdf2Text(L"1000", L"AAECAwQFBgcICQoLDA0ODxA=", kKey)},
        MalformedCase{"KeyUnpadded",
                      Pbkdf2Text(L"1000", kSalt, L"Tvsru20utY6o3q7VRBeuL9h/1QqKhWhwk2PaYNRWBgY")},
        MalformedCase{"KeyShort",
                      Pbkdf2Text(L"1000", kSalt, L"Tvsru20utY6o3q7VRBeuL9h/1QqKhWhwk2PaYNRWBg==")},
        MalformedCase{"KeyNotAscii",
                      Pbkdf2Text(L"1000", kSalt, L"Tvsru20utY6o3q7VRBeuL9h/1QqKhWhwk2PaYNRWB密=")},
        MalformedCase{"FieldMissing", L"pbkdf2-sha256$1000$" + std::wstring(kKey)},
        MalformedCase{"FieldExtra", Pbkdf2Text(L"1000", kSalt, kKey) + L"$"},
        MalformedCase{"Md5InLowerCase", L"5ebe2294ecd0e0f08eab7690d2a6ee69"},
        MalformedCase{"Md5Short", L"5EBE2294ECD0E0F08EAB7690D2A6EE6"},
        MalformedCase{"Md5Long", L"5EBE2294ECD0E0F08EAB7690D2A6EE690"},
        MalformedCase{"Md5NotHex", L"5EBE2294ECD0E0F08EAB7690D2A6EE6G"},
        MalformedCase{"PlainPassword", L"secret"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormOfTest, CountsFromOneToTheMaximum_AreTheNewForm) {
  for (const wchar_t* count : {L"1", L"100000", L"1000000"}) {
    EXPECT_EQ(settings::FormOf(Pbkdf2Text(count, kSalt, kKey)), settings::PasswordForm::Pbkdf2)
        << testing::PrintToString(count);
  }
}

// --- start-up and the prompt's check -----------------------------------------------------------

struct ReadCase {
  const char* name;
  std::optional<winapi::RegistryValue> stored;  // none: no value
  long queryError;
  long openError;
  settings::PasswordState state;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadStoredPasswordTest : public testing::TestWithParam<ReadCase> {};

// Only a missing value is no password; everything else that is not a valid form locks.
TEST_P(ReadStoredPasswordTest, FailsClosed) {
  const ReadCase& c = GetParam();
  FakeRegistry registry;
  FakeRegistry::Values& store = registry.Key(Hive::LocalMachine, settings::kProtectedKey);
  if (c.stored)
    store[settings::kPasswordValue] = *c.stored;
  registry.queryError = c.queryError;
  registry.openError = c.openError;

  const settings::StoredPassword read =
      settings::ReadStoredPassword(registry, settings::kProtectedStore);
  EXPECT_EQ(read.state, c.state);
  if (c.state == settings::PasswordState::Set)
    EXPECT_EQ(StringData(read.text), c.stored->data);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReadStoredPasswordTest,
    testing::Values(
        ReadCase{"Missing", std::nullopt, 0, 0, settings::PasswordState::NotSet},
        ReadCase{"Md5", winapi::RegistryValue{winapi::kRegSz, StringData(kMd5OfPassword)}, 0, 0,
                 settings::PasswordState::Set},
        ReadCase{"Pbkdf2", winapi::RegistryValue{winapi::kRegSz, StringData(kReferenceStored)}, 0,
                 0, settings::PasswordState::Set},
        ReadCase{"Empty", winapi::RegistryValue{winapi::kRegSz, StringData(L"")}, 0, 0,
                 settings::PasswordState::Damaged},
        ReadCase{"Dword", winapi::RegistryValue{winapi::kRegDword, {1, 0, 0, 0}}, 0, 0,
                 settings::PasswordState::Damaged},
        ReadCase{"Unreadable", winapi::RegistryValue{winapi::kRegSz, StringData(kMd5OfPassword)},
                 kAccessDenied, 0, settings::PasswordState::Damaged},
        ReadCase{"StoreRefused", std::nullopt, 0, kAccessDenied, settings::PasswordState::Damaged}),
    [](const auto& info) { return std::string(info.param.name); });

class CheckPasswordTest : public testing::Test {
 protected:
  void Store(const std::wstring& text) {
    Stored()[settings::kPasswordValue] = {winapi::kRegSz, StringData(text)};
    inForce.Load();
    registry.opens.clear();
    registry.writes = 0;
  }
  FakeRegistry::Values& Stored() {
    return registry.Key(Hive::LocalMachine, settings::kProtectedKey);
  }
  std::vector<std::uint8_t> StoredData() { return Stored()[settings::kPasswordValue].data; }
  settings::UnlockAnswer Check(const std::wstring& entry) {
    return settings::CheckPassword(entry, inForce, clock.now);
  }

  FakeRegistry registry;
  fakes::FakeClock clock;
  settings::Settings inForce{registry};
};

using settings::UnlockAnswer;

TEST_F(CheckPasswordTest, NewForm_RightEntryUnlocksAndWritesNothing) {
  Store(kReferenceStored);

  EXPECT_EQ(Check(kPassword), UnlockAnswer::Unlocked);
  EXPECT_EQ(registry.writes, 0);
  EXPECT_EQ(inForce.Password(), kReferenceStored);
  EXPECT_EQ(Check(L"Secret"), UnlockAnswer::Wrong);
}

TEST_F(CheckPasswordTest, NothingStored_NothingMatches) {
  inForce.Load();
  for (const wchar_t* entry : {L"", kPassword})
    EXPECT_EQ(Check(entry), UnlockAnswer::Wrong);
}

TEST_F(CheckPasswordTest, Damaged_RefusesEveryEntry) {
  Store(L"5ebe2294ecd0e0f08eab7690d2a6ee69");
  for (const wchar_t* entry : {L"", kPassword, L"5ebe2294ecd0e0f08eab7690d2a6ee69"})
    EXPECT_EQ(Check(entry), UnlockAnswer::Refused);
  EXPECT_TRUE(settings::GateAt(inForce, clock.now).damaged);
}

TEST_F(CheckPasswordTest, Md5Digest_RightPasswordUpgradesIt) {
  Store(kMd5OfPassword);

  EXPECT_EQ(Check(kPassword), UnlockAnswer::Unlocked);

  EXPECT_EQ(settings::FormOf(inForce.Password()), settings::PasswordForm::Pbkdf2);
  EXPECT_EQ(StoredData(), StringData(inForce.Password()));
  EXPECT_EQ(inForce.Password().find(kMd5OfPassword), std::wstring::npos);
  // The same password, in the new form, from now on.
  EXPECT_EQ(Check(kPassword), UnlockAnswer::Unlocked);
  EXPECT_EQ(Check(L"Secret"), UnlockAnswer::Wrong);
}

// The digest still unlocks; the rewrite is tried again at the next unlock.
TEST_F(CheckPasswordTest, Md5Digest_FailedRewriteChangesNothing) {
  for (const bool openFails : {true, false}) {
    SCOPED_TRACE(openFails ? "open fails" : "write fails");
    Store(kMd5OfPassword);
    registry.openError = openFails ? kAccessDenied : winapi::kErrorSuccess;
    registry.setError = openFails ? winapi::kErrorSuccess : kAccessDenied;

    EXPECT_EQ(Check(kPassword), UnlockAnswer::Unlocked);

    EXPECT_EQ(inForce.Password(), kMd5OfPassword);
    registry.openError = registry.setError = winapi::kErrorSuccess;
    EXPECT_EQ(StoredData(), StringData(kMd5OfPassword));
  }
}

// --- the limit on guesses ----------------------------------------------------------------------

TEST(WaitSecondsTest, FiveFreeThenDoublingUpToFifteenMinutes) {
  const std::vector<std::pair<std::uint32_t, std::uint64_t>> table = {
      {0, 0},   {4, 0},    {5, 30},   {6, 60},     {7, 120},         {8, 240},
      {9, 480}, {10, 900}, {11, 900}, {1000, 900}, {UINT32_MAX, 900}};
  for (const auto& [failed, seconds] : table)
    EXPECT_EQ(settings::WaitSeconds(failed), seconds) << failed << " wrong entries";
}

TEST_F(CheckPasswordTest, FiveWrongEntries_RefuseEvenTheRightOneUntilTheWaitIsOver) {
  Store(kReferenceStored);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Check(L"guess"), UnlockAnswer::Wrong);
  EXPECT_TRUE(settings::GateAt(inForce, clock.now).Open());
  EXPECT_EQ(Check(L"guess"), UnlockAnswer::Wrong);

  EXPECT_EQ(settings::GateAt(inForce, clock.now).secondsLeft, 30u);
  clock.Advance(29);
  EXPECT_EQ(settings::GateAt(inForce, clock.now).secondsLeft, 1u);
  EXPECT_EQ(Check(kPassword), UnlockAnswer::Refused);
  clock.Advance(1);
  EXPECT_EQ(Check(kPassword), UnlockAnswer::Unlocked);
  // A right entry starts the count afresh, in the store too.
  EXPECT_EQ(inForce.attempts(), settings::Attempts{});
  EXPECT_EQ(Stored()[settings::kFailedAttemptsValue].data, fakes::DwordData(0));
}

TEST_F(CheckPasswordTest, EachWrongEntryAfterAWait_DoublesIt) {
  Store(kReferenceStored);
  for (int i = 0; i < 5; ++i)
    Check(L"guess");
  for (std::uint64_t expected : {60u, 120u, 240u, 480u, 900u, 900u}) {
    clock.Advance(settings::GateAt(inForce, clock.now).secondsLeft);
    EXPECT_EQ(Check(L"guess"), UnlockAnswer::Wrong);
    EXPECT_EQ(settings::GateAt(inForce, clock.now).secondsLeft, expected);
  }
}

TEST_F(CheckPasswordTest, ARestart_KeepsTheCountAndTheWait) {
  Store(kReferenceStored);
  for (int i = 0; i < 5; ++i)
    Check(L"guess");
  clock.Advance(10);

  settings::Settings restarted(registry);
  restarted.Load();
  EXPECT_EQ(settings::CheckPassword(kPassword, restarted, clock.now), UnlockAnswer::Refused);
  EXPECT_EQ(settings::GateAt(restarted, clock.now).secondsLeft, 20u);
  EXPECT_EQ(restarted.attempts().failed, 5u);
}

TEST_F(CheckPasswordTest, ClockSetBack_TheWaitLastsNoLongerThanItsLength) {
  Store(kReferenceStored);
  for (int i = 0; i < 5; ++i)
    Check(L"guess");
  clock.now -= 24ULL * 3600 * settings::kTicksPerSecond;

  settings::BoundWait(inForce, clock.now);
  EXPECT_EQ(settings::GateAt(inForce, clock.now).secondsLeft, 30u);
  clock.Advance(30);
  EXPECT_EQ(Check(kPassword), UnlockAnswer::Unlocked);
}

TEST_F(CheckPasswordTest, StoreRefusesTheCount_ItGoesOnInMemory) {
  Store(kReferenceStored);
  registry.setError = kAccessDenied;
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Check(L"guess"), UnlockAnswer::Wrong);
  EXPECT_EQ(Check(kPassword), UnlockAnswer::Refused);
}

}  // namespace
