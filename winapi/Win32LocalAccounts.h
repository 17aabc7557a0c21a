// LocalAccounts on real Windows: the network management functions for the accounts, the account
// lookup for their SIDs, and the terminal services' session information for the session's user.
#pragma once

#include "winapi/LocalAccounts.h"

namespace winapi {

class Win32LocalAccounts final : public LocalAccounts {
 public:
  std::vector<LocalAccount> Accounts() override;
  std::wstring SessionUserSid() override;
};

}  // namespace winapi
