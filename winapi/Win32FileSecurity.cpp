// File security on real Windows: GetNamedSecurityInfoW's owner and DACL turned into plain data,
// and membership of the local Administrators group from the token and from the group's member list.
#include <windows.h>
#include <aclapi.h>
#include <lm.h>
#include <sddl.h>

#include "winapi/Win32FileSecurity.h"

#include <vector>

#include "winapi/Win32Handles.h"

namespace winapi {

static_assert(kFileWriteData == FILE_WRITE_DATA && kFileWriteData == FILE_ADD_FILE);
static_assert(kFileAppendData == FILE_APPEND_DATA && kFileAppendData == FILE_ADD_SUBDIRECTORY);
static_assert(kFileDeleteChild == FILE_DELETE_CHILD && kDelete == DELETE);
static_assert(kWriteDac == WRITE_DAC && kWriteOwner == WRITE_OWNER);
static_assert(kGenericAll == GENERIC_ALL && kGenericWrite == GENERIC_WRITE);

namespace {

// Memory the network management functions allocated for the caller.
using UniqueNetBuffer = Unique<NullTraits<void*, &::NetApiBufferFree>>;

long SidText(PSID sid, std::wstring& text) {
  LPWSTR raw = nullptr;
  if (!ConvertSidToStringSidW(sid, &raw))
    return static_cast<long>(GetLastError());
  const UniqueHlocal owned(raw);
  text = raw;
  return ERROR_SUCCESS;
}

// Every ACE starts with its header and access mask; the plain and the conditional (callback)
// allow and deny ACEs go on with the SID. A conditional allow counts as granting, since its
// condition may hold.
long ReadEntry(const ACE_HEADER* header, AccessEntry& entry) {
  const auto* ace = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(header);
  entry.mask = ace->Mask;
  entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
  switch (header->AceType) {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
      entry.kind = AceKind::Allow;
      break;
    case ACCESS_DENIED_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_ACE_TYPE:
      entry.kind = AceKind::Deny;
      break;
    default:
      entry.kind = AceKind::Other;
      return ERROR_SUCCESS;
  }
  return SidText(const_cast<DWORD*>(&ace->SidStart), entry.sid);
}

long ReadDacl(const ACL* dacl, std::vector<AccessEntry>& entries) {
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(const_cast<ACL*>(dacl), i, &ace))
      return static_cast<long>(GetLastError());
    AccessEntry entry;
    if (const long error = ReadEntry(static_cast<const ACE_HEADER*>(ace), entry))
      return error;
    entries.push_back(std::move(entry));
  }
  return ERROR_SUCCESS;
}

struct AdministratorsSid {
  BYTE data[SECURITY_MAX_SID_SIZE] = {};
  bool made = false;

  AdministratorsSid() {
    DWORD size = sizeof data;
    made = CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, data, &size) != FALSE;
  }
  PSID get() { return data; }
};

// Whether the SID is this process's token user and the token has Administrators enabled.
bool IsElevatedOwnUser(PSID sid) {
  UniqueHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
    return false;
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
    return false;
  if (!EqualSid(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, sid))
    return false;
  AdministratorsSid administrators;
  BOOL member = FALSE;
  // A null token means the caller's own: the thread's impersonation token, else the process's.
  return administrators.made && CheckTokenMembership(nullptr, administrators.get(), &member) &&
         member;
}

// The Administrators group's name on this system: it is translated, so it is looked up by SID.
bool AdministratorsName(std::wstring& name) {
  AdministratorsSid administrators;
  if (!administrators.made)
    return false;
  DWORD nameSize = 0;
  DWORD domainSize = 0;
  SID_NAME_USE use = SidTypeUnknown;
  LookupAccountSidW(nullptr, administrators.get(), nullptr, &nameSize, nullptr, &domainSize, &use);
  if (nameSize == 0)
    return false;
  name.assign(nameSize, L'\0');
  std::wstring domain(domainSize + 1, L'\0');
  if (!LookupAccountSidW(nullptr, administrators.get(), name.data(), &nameSize, domain.data(),
                         &domainSize, &use)) {
    return false;
  }
  name.resize(nameSize);
  return true;
}

bool IsListedAdministrator(PSID sid) {
  std::wstring group;
  if (!AdministratorsName(group))
    return false;
  DWORD_PTR resume = 0;
  NET_API_STATUS status = NERR_Success;
  do {
    BYTE* raw = nullptr;
    DWORD read = 0;
    DWORD total = 0;
    status = NetLocalGroupGetMembers(nullptr, group.c_str(), 0, &raw, MAX_PREFERRED_LENGTH, &read,
                                     &total, &resume);
    const UniqueNetBuffer buffer(raw);
    if ((status != NERR_Success && status != ERROR_MORE_DATA) || raw == nullptr)
      return false;
    const auto* members = reinterpret_cast<const LOCALGROUP_MEMBERS_INFO_0*>(raw);
    for (DWORD i = 0; i < read; ++i) {
      if (EqualSid(members[i].lgrmi0_sid, sid))
        return true;
    }
  } while (status == ERROR_MORE_DATA);
  return false;
}

}  // namespace

long Win32FileSecurity::ReadSecurity(const std::wstring& path, ObjectSecurity& security) {
  security = {};
  PSID owner = nullptr;
  PACL dacl = nullptr;
  UniqueHlocal descriptor;  // owner and dacl point into it
  const DWORD error = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                            &owner, nullptr, &dacl, nullptr, descriptor.put());
  if (error != ERROR_SUCCESS)
    return static_cast<long>(error);
  ObjectSecurity read;
  if (owner != nullptr) {
    if (const long failed = SidText(owner, read.owner))
      return failed;
  }
  // No DACL in the descriptor and a null one both come back as null: nobody is kept out.
  read.hasDacl = dacl != nullptr;
  if (read.hasDacl) {
    if (const long failed = ReadDacl(dacl, read.entries))
      return failed;
  }
  security = std::move(read);
  return ERROR_SUCCESS;
}

bool Win32FileSecurity::IsAdministratorsMember(const std::wstring& sid) {
  UniqueHlocal wanted;
  if (!ConvertStringSidToSidW(sid.c_str(), wanted.put()))
    return false;
  return IsElevatedOwnUser(wanted.get()) || IsListedAdministrator(wanted.get());
}

}  // namespace winapi
