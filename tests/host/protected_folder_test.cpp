// The protected-location check against descriptors modelled on real Windows ones: Program Files
// passes; a standard user's folders, folders that users may write, null DACLs and failed reads
// do not; each write bit alone is enough to refuse.
#include "settings/ProtectedFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "fakes/FakeFileSecurity.h"
#include "fakes/WindowsAccess.h"

namespace {

using fakes::Allow;
using fakes::Deny;
using fakes::FakeFileSecurity;
using fakes::InheritOnly;
using fakes::kAllApplicationPackages;
using fakes::kAuthenticatedUsers;
using fakes::kChild;
using fakes::kEveryone;
using fakes::kFullControl;
using fakes::kGenericReadExecute;
using fakes::kModify;
using fakes::kParent;
using fakes::kReadExecute;
using fakes::kUsers;
using settings::CheckedObject;
using settings::ProtectionFault;
using winapi::AceKind;
using winapi::ObjectSecurity;

constexpr long kAccessDenied = 5;

constexpr wchar_t kExe[] = L"C:\\Program Files\\StudyFence\\StudyFence.exe";
constexpr wchar_t kFolder[] = L"C:\\Program Files\\StudyFence";

// A folder the installer made in Program Files, with what it inherits from there.
ObjectSecurity ProgramFilesFolder() {
  return {
      winapi::kSidAdministrators,
      true,
      {Allow(winapi::kSidTrustedInstaller, kFullControl), Allow(winapi::kSidSystem, kFullControl),
       InheritOnly(winapi::kSidSystem, winapi::kGenericAll),
       Allow(winapi::kSidAdministrators, kFullControl),
       InheritOnly(winapi::kSidAdministrators, winapi::kGenericAll), Allow(kUsers, kReadExecute),
       InheritOnly(kUsers, kGenericReadExecute),
       InheritOnly(winapi::kSidCreatorOwner, winapi::kGenericAll),
       Allow(kAllApplicationPackages, kReadExecute),
       InheritOnly(kAllApplicationPackages, kGenericReadExecute)}};
}

// The installed exe, with what it inherits from that folder.
ObjectSecurity ProgramFilesExe() {
  return {winapi::kSidAdministrators,
          true,
          {Allow(winapi::kSidSystem, kFullControl), Allow(winapi::kSidAdministrators, kFullControl),
           Allow(kUsers, kReadExecute), Allow(kAllApplicationPackages, kReadExecute)}};
}

// A folder in an account's profile (Downloads, Desktop) and the files in it: the account owns it
// and has full control beside SYSTEM and Administrators.
ObjectSecurity ProfileObject(const std::wstring& account) {
  return {account,
          true,
          {Allow(winapi::kSidSystem, kFullControl), Allow(winapi::kSidAdministrators, kFullControl),
           Allow(account, kFullControl)}};
}

// A folder an administrator made at a drive's root: signed-in users may change what it holds.
ObjectSecurity FolderOnDriveRoot() {
  return {winapi::kSidAdministrators,
          true,
          {Allow(winapi::kSidAdministrators, kFullControl), Allow(winapi::kSidSystem, kFullControl),
           Allow(kUsers, kReadExecute), Allow(kAuthenticatedUsers, kModify),
           InheritOnly(winapi::kSidCreatorOwner, winapi::kGenericAll)}};
}

// A drive's root itself: signed-in users may add folders to it.
ObjectSecurity DriveRoot() {
  return {winapi::kSidSystem,
          true,
          {Allow(winapi::kSidAdministrators, kFullControl), Allow(winapi::kSidSystem, kFullControl),
           Allow(kUsers, kReadExecute), InheritOnly(kAuthenticatedUsers, kModify),
           Allow(kAuthenticatedUsers, winapi::kFileAppendData)}};
}

template <typename F>
ObjectSecurity With(ObjectSecurity security, F&& change) {
  change(security);
  return security;
}

void Place(FakeFileSecurity& fs, const ObjectSecurity& file, const ObjectSecurity& folder) {
  fs.objects[kExe] = file;
  fs.objects[kFolder] = folder;
}

struct Expected {
  ProtectionFault fault = ProtectionFault::None;
  CheckedObject object = CheckedObject::File;
  std::wstring path;
  std::wstring sid;
  long error = 0;
};

struct LocationCase {
  const char* name;
  std::function<void(FakeFileSecurity&)> stage;
  Expected expected;
  std::wstring exePath = kExe;
};

void PrintTo(const LocationCase& c, std::ostream* os) {
  *os << c.name;
}

class CheckProtectedLocationTest : public testing::TestWithParam<LocationCase> {};

TEST_P(CheckProtectedLocationTest, ReportsTheFirstObjectAndWhoMayWrite) {
  FakeFileSecurity fs;
  GetParam().stage(fs);
  const auto result = settings::CheckProtectedLocation(fs, GetParam().exePath);
  const Expected& expected = GetParam().expected;
  EXPECT_EQ(result.fault, expected.fault);
  EXPECT_EQ(result.IsProtected(), expected.fault == ProtectionFault::None);
  if (expected.fault == ProtectionFault::None)
    return;
  EXPECT_EQ(result.object, expected.object);
  EXPECT_EQ(result.path, expected.path);
  EXPECT_EQ(result.sid, expected.sid);
  EXPECT_EQ(result.error, expected.error);
}

const LocationCase kLocationCases[] = {
    {"ProgramFiles",
     [](FakeFileSecurity& fs) { Place(fs, ProgramFilesExe(), ProgramFilesFolder()); },
     {}},
    {"StandardUsersDownloads",
     [](FakeFileSecurity& fs) { Place(fs, ProfileObject(kChild), ProfileObject(kChild)); },
     {ProtectionFault::UntrustedOwner, CheckedObject::File, kExe, kChild}},
    // Copied there by an elevated parent: owned by Administrators, yet the child has full control.
    {"StandardUsersDesktop_FileOwnedByAdministrators",
     [](FakeFileSecurity& fs) {
       Place(fs,
             With(ProfileObject(kChild),
                  [](ObjectSecurity& s) { s.owner = winapi::kSidAdministrators; }),
             ProfileObject(kChild));
     },
     {ProtectionFault::UntrustedWriter, CheckedObject::File, kExe, kChild}},
    {"AdministratorMembersOwnFolder",
     [](FakeFileSecurity& fs) {
       Place(fs, ProfileObject(kParent), ProfileObject(kParent));
       fs.administrators.insert(kParent);
     },
     {}},
    {"ProtectedExeInFolderAuthenticatedUsersMayChange",
     [](FakeFileSecurity& fs) { Place(fs, ProgramFilesExe(), FolderOnDriveRoot()); },
     {ProtectionFault::UntrustedWriter, CheckedObject::Folder, kFolder, kAuthenticatedUsers}},
    {"ExeUsersMayChangeInProtectedFolder",
     [](FakeFileSecurity& fs) {
       Place(fs,
             With(ProgramFilesExe(),
                  [](ObjectSecurity& s) { s.entries.push_back(Allow(kUsers, kModify)); }),
             ProgramFilesFolder());
     },
     {ProtectionFault::UntrustedWriter, CheckedObject::File, kExe, kUsers}},
    {"EveryoneFullControlOnFolder",
     [](FakeFileSecurity& fs) {
       Place(fs, ProgramFilesExe(), With(ProgramFilesFolder(), [](ObjectSecurity& s) {
               s.entries.push_back(Allow(kEveryone, kFullControl));
             }));
     },
     {ProtectionFault::UntrustedWriter, CheckedObject::Folder, kFolder, kEveryone}},
    {"NullDaclOnFolder",
     [](FakeFileSecurity& fs) {
       Place(fs, ProgramFilesExe(), {winapi::kSidAdministrators, false, {}});
     },
     {ProtectionFault::NullDacl, CheckedObject::Folder, kFolder}},
    {"FileReadRefused",
     [](FakeFileSecurity& fs) {
       Place(fs, ProgramFilesExe(), ProgramFilesFolder());
       fs.readErrors[kExe] = kAccessDenied;
     },
     {ProtectionFault::ReadFailed, CheckedObject::File, kExe, {}, kAccessDenied}},
    {"FolderReadRefused",
     [](FakeFileSecurity& fs) {
       Place(fs, ProgramFilesExe(), ProgramFilesFolder());
       fs.readErrors[kFolder] = kAccessDenied;
     },
     {ProtectionFault::ReadFailed, CheckedObject::Folder, kFolder, {}, kAccessDenied}},
    {"DescriptorWithoutOwner",
     [](FakeFileSecurity& fs) {
       Place(fs, ProgramFilesExe(),
             With(ProgramFilesFolder(), [](ObjectSecurity& s) { s.owner.clear(); }));
     },
     {ProtectionFault::UntrustedOwner, CheckedObject::Folder, kFolder}},
    {"DenyEntriesForEveryoneGrantNothing",
     [](FakeFileSecurity& fs) {
       Place(fs, ProgramFilesExe(), With(ProgramFilesFolder(), [](ObjectSecurity& s) {
               s.entries.insert(s.entries.begin(), Deny(kEveryone, kFullControl));
             }));
     },
     {}},
    {"InheritOnlyFullControlForUsers",
     [](FakeFileSecurity& fs) {
       Place(fs, ProgramFilesExe(), With(ProgramFilesFolder(), [](ObjectSecurity& s) {
               s.entries.push_back(InheritOnly(kUsers, kFullControl));
             }));
     },
     {}},
    {"CreatorOwnerOnTheFolderItself",
     [](FakeFileSecurity& fs) {
       Place(fs, ProgramFilesExe(), With(ProgramFilesFolder(), [](ObjectSecurity& s) {
               s.entries.push_back(Allow(winapi::kSidCreatorOwner, kFullControl));
             }));
     },
     {}},
    {"OwnerRightsForATrustedOwner",
     [](FakeFileSecurity& fs) {
       Place(fs, ProgramFilesExe(), With(ProgramFilesFolder(), [](ObjectSecurity& s) {
               s.entries.push_back(Allow(winapi::kSidOwnerRights, kFullControl));
             }));
     },
     {}},
    {"EntryOfAnUnknownKind",
     [](FakeFileSecurity& fs) {
       Place(fs, ProgramFilesExe(), With(ProgramFilesFolder(), [](ObjectSecurity& s) {
               s.entries.push_back({AceKind::Other, kReadExecute, {}, false});
             }));
     },
     {ProtectionFault::UnknownEntry, CheckedObject::Folder, kFolder}},
    {"ExeAtADrivesRoot",
     [](FakeFileSecurity& fs) {
       fs.objects[L"C:\\StudyFence.exe"] = ProgramFilesExe();
       fs.objects[L"C:\\"] = DriveRoot();
     },
     {ProtectionFault::UntrustedWriter, CheckedObject::Folder, L"C:\\", kAuthenticatedUsers},
     L"C:\\StudyFence.exe"},
    {"PathWithoutFolder",
     [](FakeFileSecurity& fs) { fs.objects[L"StudyFence.exe"] = ProgramFilesExe(); },
     {ProtectionFault::NoFolder, CheckedObject::Folder},
     L"StudyFence.exe"},
};

INSTANTIATE_TEST_SUITE_P(Locations, CheckProtectedLocationTest, testing::ValuesIn(kLocationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Any one of the write bits alone lets the holder replace the program or plant a file beside it.
class WriteBitTest : public testing::TestWithParam<unsigned long> {};

TEST_P(WriteBitTest, AloneForUsers_FolderIsNotProtected) {
  FakeFileSecurity fs;
  Place(fs, ProgramFilesExe(), With(ProgramFilesFolder(), [](ObjectSecurity& s) {
          s.entries.push_back(Allow(kUsers, GetParam() | kReadExecute));
        }));
  const auto result = settings::CheckProtectedLocation(fs, kExe);
  EXPECT_EQ(result.fault, ProtectionFault::UntrustedWriter);
  EXPECT_EQ(result.sid, kUsers);
}

INSTANTIATE_TEST_SUITE_P(Bits, WriteBitTest,
                         testing::Values(winapi::kFileWriteData, winapi::kFileAppendData,
                                         winapi::kFileDeleteChild, winapi::kDelete,
                                         winapi::kWriteDac, winapi::kWriteOwner,
                                         winapi::kGenericWrite, winapi::kGenericAll));

}  // namespace
