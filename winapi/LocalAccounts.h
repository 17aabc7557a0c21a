// The accounts of this PC that can log on, and the account logged on in this process's session:
// what the setup dialog offers for guarding. Behind an interface so that the defaults it proposes
// are tested on the host with accounts of every kind.
#pragma once

#include <string>
#include <vector>

namespace winapi {

struct LocalAccount {
  std::wstring name;
  std::wstring sid;  // "S-1-5-21-...-1001"
  // A member of the local Administrators group (S-1-5-32-544), directly or through another
  // group: what USER_PRIV_ADMIN stands for, and more.
  bool administrator = false;

  bool operator==(const LocalAccount&) const = default;
};

class LocalAccounts {
 public:
  virtual ~LocalAccounts() = default;

  // The enabled local user accounts, as the system lists them; empty when it cannot list them.
  virtual std::vector<LocalAccount> Accounts() = 0;
  // The SID of the user logged on in this process's session: not this process's own user when it
  // runs with another administrator's password or as SYSTEM. Empty when unknown.
  virtual std::wstring SessionUserSid() = 0;
};

}  // namespace winapi
