// The accounts of a PC as a test arranges them, and the session's user, which need not be the
// account the program runs as.
#pragma once

#include <string>
#include <vector>

#include "winapi/LocalAccounts.h"

namespace fakes {

class FakeLocalAccounts final : public winapi::LocalAccounts {
 public:
  std::vector<winapi::LocalAccount> accounts;
  std::wstring sessionUserSid;

  std::vector<winapi::LocalAccount> Accounts() override { return accounts; }
  std::wstring SessionUserSid() override { return sessionUserSid; }
};

}  // namespace fakes
