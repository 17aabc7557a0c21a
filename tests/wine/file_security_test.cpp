// The real owner and DACL of this test program and of its folder, as Wine reports them, and the
// protected-location check over them. Wine makes the same descriptor up for every file and folder:
// owner its one user, SYSTEM and that user full control, Everyone read and execute. So no folder
// looks administrators-only by its DACL here, and the check passes only because that user is this
// process's own token user with Administrators enabled; whether a location is refused is decided
// on the host, against descriptors modelled on real Windows ones.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/ProtectedFolder.h"
#include "support/TestBed.h"
#include "winapi/Win32FileSecurity.h"
#include "winapi/Win32Handles.h"

namespace {

using winapi::AceKind;
using winapi::ObjectSecurity;

constexpr wchar_t kWineUser[] = L"S-1-5-21-0-0-0-1000";
constexpr wchar_t kEveryone[] = L"S-1-1-0";
constexpr wchar_t kUsers[] = L"S-1-5-32-545";
constexpr wchar_t kOtherAccount[] = L"S-1-5-21-0-0-0-1001";
constexpr unsigned long kFullControl = FILE_ALL_ACCESS;
constexpr unsigned long kReadExecute = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
constexpr long kFileNotFound = ERROR_FILE_NOT_FOUND;

std::wstring OwnExe() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text))
    return {};
  const winapi::UniqueHlocal owned(text);
  return text;
}

std::wstring TokenUser() {
  winapi::UniqueHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
    return {};
  DWORD size = 0;
  GetTokenInformation(token.get(), ::TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(token.get(), ::TokenUser, buffer.data(), size, &size))
    return {};
  return SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

bool AdministratorsEnabled() {
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof sid;
  BOOL member = FALSE;
  return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size) &&
         CheckTokenMembership(nullptr, sid, &member) && member;
}

bool Grants(const ObjectSecurity& security, const std::wstring& sid, unsigned long mask) {
  for (const auto& entry : security.entries) {
    if (entry.kind == AceKind::Allow && !entry.inheritOnly && entry.sid == sid &&
        entry.mask == mask) {
      return true;
    }
  }
  return false;
}

struct ObjectCase {
  const char* name;
  std::wstring path;
};

template <typename Case>
void PrintCase(const Case& c, std::ostream* os) {
  *os << c.name;
}
void PrintTo(const ObjectCase& c, std::ostream* os) {
  PrintCase(c, os);
}

class WineDescriptorTest : public testing::TestWithParam<ObjectCase> {};

TEST_P(WineDescriptorTest, OwnedByWinesUser_SystemAndUserFull_EveryoneReadExecute) {
  winapi::Win32FileSecurity security;
  ObjectSecurity read;
  ASSERT_EQ(security.ReadSecurity(GetParam().path, read), ERROR_SUCCESS);
  EXPECT_EQ(read.owner, kWineUser);
  ASSERT_TRUE(read.hasDacl);
  EXPECT_EQ(read.entries.size(), 3u);
  EXPECT_TRUE(Grants(read, winapi::kSidSystem, kFullControl));
  EXPECT_TRUE(Grants(read, kWineUser, kFullControl));
  EXPECT_TRUE(Grants(read, kEveryone, kReadExecute));
}

INSTANTIATE_TEST_SUITE_P(Objects, WineDescriptorTest,
                         testing::Values(ObjectCase{"TestExe", OwnExe()},
                                         ObjectCase{"ItsFolder", testbed::BinDir()}),
                         [](const auto& info) { return std::string(info.param.name); });

// Wine's Administrators group lists no members at all (measured): the answer comes from the token.
TEST(FileSecurityTest, WinesUser_IsAMemberAsThisProcessesAdministratorTokenUser) {
  ASSERT_EQ(TokenUser(), kWineUser);
  ASSERT_TRUE(AdministratorsEnabled());
  winapi::Win32FileSecurity security;
  EXPECT_TRUE(security.IsAdministratorsMember(kWineUser));
}

TEST(FileSecurityTest, OtherAccountsGroupsAndMalformedSids_AreNotMembers) {
  winapi::Win32FileSecurity security;
  for (const wchar_t* sid : {kOtherAccount, kUsers, kEveryone, L"not a SID", L""})
    EXPECT_FALSE(security.IsAdministratorsMember(sid)) << sid;
}

TEST(FileSecurityTest, TestExesLocation_IsProtectedForWinesAdministratorUser) {
  winapi::Win32FileSecurity security;
  const auto result = settings::CheckProtectedLocation(security, OwnExe());
  EXPECT_TRUE(result.IsProtected()) << static_cast<int>(result.fault) << " "
                                    << std::string(result.path.begin(), result.path.end());
}

TEST(FileSecurityTest, MissingExe_ReadFailsAndIsNotProtected) {
  winapi::Win32FileSecurity security;
  const std::wstring missing = testbed::BinDir() + L"\\missing-program.exe";
  const auto result = settings::CheckProtectedLocation(security, missing);
  EXPECT_EQ(result.fault, settings::ProtectionFault::ReadFailed);
  EXPECT_EQ(result.error, kFileNotFound);
  EXPECT_EQ(result.path, missing);
}

// The SIDs the check trusts or passes over by name are the system's own.
struct WellKnownCase {
  const char* name;
  WELL_KNOWN_SID_TYPE type;
  const wchar_t* text;
};

void PrintTo(const WellKnownCase& c, std::ostream* os) {
  PrintCase(c, os);
}

class WellKnownSidTest : public testing::TestWithParam<WellKnownCase> {};

TEST_P(WellKnownSidTest, MatchesTheSystemsText) {
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof sid;
  ASSERT_TRUE(CreateWellKnownSid(GetParam().type, nullptr, sid, &size));
  EXPECT_EQ(SidText(sid), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Sids, WellKnownSidTest,
    testing::Values(
        WellKnownCase{"System", WinLocalSystemSid, winapi::kSidSystem},
        WellKnownCase{"Administrators", WinBuiltinAdministratorsSid, winapi::kSidAdministrators},
        WellKnownCase{"CreatorOwner", WinCreatorOwnerSid, winapi::kSidCreatorOwner},
        WellKnownCase{"OwnerRights", WinCreatorOwnerRightsSid, winapi::kSidOwnerRights}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
