// File security on real Windows: a file's or folder's owner and DACL as the system reports them,
// and the members of the local Administrators group.
#pragma once

#include "winapi/FileSecurity.h"

namespace winapi {

class Win32FileSecurity final : public FileSecurity {
 public:
  long ReadSecurity(const std::wstring& path, ObjectSecurity& security) override;
  // This process's own user counts when its token has the Administrators group enabled (an
  // elevated administrator, and Wine's one user); every SID is also looked for among the group's
  // members, so a parent's account counts whether or not it is the one running now.
  bool IsAdministratorsMember(const std::wstring& sid) override;
};

}  // namespace winapi
