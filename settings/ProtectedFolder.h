// Whether the program's file and folder are out of every non-administrator's reach, so that
// autostarting it elevated cannot be turned into starting someone else's program: read from their
// owners and DACLs, and refused whenever that cannot be read.
#pragma once

#include <string>

#include "winapi/FileSecurity.h"

namespace settings {

enum class ProtectionFault {
  None,             // both are protected
  NoFolder,         // the path names no folder
  ReadFailed,       // the owner or DACL could not be read: error
  NullDacl,         // everyone may do everything
  UntrustedOwner,   // sid owns it, and an owner may always rewrite the DACL
  UntrustedWriter,  // sid is granted write access
  UnknownEntry,     // the DACL holds an entry of a kind that is not understood
};

enum class CheckedObject { File, Folder };

struct ProtectedLocation {
  ProtectionFault fault = ProtectionFault::None;
  CheckedObject object = CheckedObject::File;  // where the fault was found
  std::wstring path;                           // that object's path
  std::wstring sid;                            // UntrustedOwner, UntrustedWriter
  long error = 0;                              // ReadFailed: the Win32 error code

  bool IsProtected() const { return fault == ProtectionFault::None; }
};

// The file is checked first, then its folder (the path up to its last backslash). Only SYSTEM,
// Administrators, TrustedInstaller and members of Administrators may own either or hold write
// access to it; entries that apply only to what is created beneath do not count, nor do deny
// entries, nor CREATOR OWNER on the object itself, and OWNER RIGHTS stands for the owner.
ProtectedLocation CheckProtectedLocation(winapi::FileSecurity& security,
                                         const std::wstring& exePath);

}  // namespace settings
