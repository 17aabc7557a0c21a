// Who owns a file or folder and whom its DACL lets in, as plain data, and who belongs to the local
// Administrators group: what it takes to tell whether anyone but an administrator could replace a
// program. Behind an interface so that real Windows descriptors can be staged on the host.
#pragma once

#include <string>
#include <vector>

namespace winapi {

// The access bits that let a holder change a file or what a folder holds: write or append its
// data, add a file or subfolder, delete it or one of its children, or rewrite its DACL or owner.
// The real implementation checks them against <windows.h> at compile time.
constexpr unsigned long kFileWriteData = 0x0002;   // FILE_ADD_FILE on a folder
constexpr unsigned long kFileAppendData = 0x0004;  // FILE_ADD_SUBDIRECTORY on a folder
constexpr unsigned long kFileDeleteChild = 0x0040;
constexpr unsigned long kDelete = 0x00010000;
constexpr unsigned long kWriteDac = 0x00040000;
constexpr unsigned long kWriteOwner = 0x00080000;
constexpr unsigned long kGenericAll = 0x10000000;
constexpr unsigned long kGenericWrite = 0x40000000;
constexpr unsigned long kWriteAccess = kFileWriteData | kFileAppendData | kFileDeleteChild |
                                       kDelete | kWriteDac | kWriteOwner | kGenericAll |
                                       kGenericWrite;

// Well-known SIDs as ConvertSidToStringSidW writes them.
inline constexpr wchar_t kSidSystem[] = L"S-1-5-18";
inline constexpr wchar_t kSidAdministrators[] = L"S-1-5-32-544";
inline constexpr wchar_t kSidTrustedInstaller[] =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
// Stands for whoever creates an object beneath; on the object itself it matches nobody.
inline constexpr wchar_t kSidCreatorOwner[] = L"S-1-3-0";
// Stands for the object's owner: what it grants is what the owner has.
inline constexpr wchar_t kSidOwnerRights[] = L"S-1-3-4";

enum class AceKind {
  Allow,
  Deny,
  // An entry of a type that is read no further (object ACEs): it may grant anything.
  Other,
};

struct AccessEntry {
  AceKind kind = AceKind::Allow;
  unsigned long mask = 0;
  std::wstring sid;  // empty for AceKind::Other
  // Applies only to what is created beneath, not to the object itself.
  bool inheritOnly = false;
};

struct ObjectSecurity {
  std::wstring owner;  // empty when the descriptor names none
  // False for a null DACL, which lets everyone do everything.
  bool hasDacl = false;
  std::vector<AccessEntry> entries;  // in the DACL's order
};

class FileSecurity {
 public:
  virtual ~FileSecurity() = default;

  // Reads the owner and DACL of a file or folder into security, which is reset first; answers the
  // Win32 error code, 0 on success.
  virtual long ReadSecurity(const std::wstring& path, ObjectSecurity& security) = 0;
  // Whether the account or group of that SID belongs to the local Administrators group; false
  // when that cannot be found out.
  virtual bool IsAdministratorsMember(const std::wstring& sid) = 0;
};

}  // namespace winapi
