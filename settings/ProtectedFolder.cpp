// The protected-location check: each object's owner and allow entries against the accounts that
// are trusted to write there.
#include "settings/ProtectedFolder.h"

namespace settings {

namespace {

using winapi::AceKind;
using winapi::ObjectSecurity;

bool IsTrusted(winapi::FileSecurity& security, const std::wstring& sid) {
  if (sid == winapi::kSidSystem || sid == winapi::kSidAdministrators ||
      sid == winapi::kSidTrustedInstaller) {
    return true;
  }
  return !sid.empty() && security.IsAdministratorsMember(sid);
}

ProtectedLocation Fault(ProtectionFault fault, CheckedObject object, const std::wstring& path,
                        const std::wstring& sid = {}, long error = 0) {
  return {fault, object, path, sid, error};
}

ProtectedLocation CheckObject(winapi::FileSecurity& security, CheckedObject object,
                              const std::wstring& path) {
  ObjectSecurity read;
  if (const long error = security.ReadSecurity(path, read))
    return Fault(ProtectionFault::ReadFailed, object, path, {}, error);
  if (!read.hasDacl)
    return Fault(ProtectionFault::NullDacl, object, path);
  if (!IsTrusted(security, read.owner))
    return Fault(ProtectionFault::UntrustedOwner, object, path, read.owner);
  for (const auto& entry : read.entries) {
    if (entry.inheritOnly || entry.kind == AceKind::Deny)
      continue;
    if (entry.kind == AceKind::Other)
      return Fault(ProtectionFault::UnknownEntry, object, path);
    if ((entry.mask & winapi::kWriteAccess) == 0)
      continue;
    // Nobody's token holds CREATOR OWNER; OWNER RIGHTS is the owner, already found trusted.
    if (entry.sid == winapi::kSidCreatorOwner || entry.sid == winapi::kSidOwnerRights)
      continue;
    if (!IsTrusted(security, entry.sid))
      return Fault(ProtectionFault::UntrustedWriter, object, path, entry.sid);
  }
  return {};
}

// A drive's root keeps its backslash: "C:" alone names the current folder on that drive.
std::wstring FolderOf(const std::wstring& path, std::size_t lastBackslash) {
  if (lastBackslash > 0 && path[lastBackslash - 1] == L':')
    return path.substr(0, lastBackslash + 1);
  return path.substr(0, lastBackslash);
}

}  // namespace

ProtectedLocation CheckProtectedLocation(winapi::FileSecurity& security,
                                         const std::wstring& exePath) {
  const std::size_t lastBackslash = exePath.rfind(L'\\');
  if (lastBackslash == std::wstring::npos)
    return Fault(ProtectionFault::NoFolder, CheckedObject::Folder, {});
  if (auto file = CheckObject(security, CheckedObject::File, exePath); !file.IsProtected())
    return file;
  return CheckObject(security, CheckedObject::Folder, FolderOf(exePath, lastBackslash));
}

}  // namespace settings
