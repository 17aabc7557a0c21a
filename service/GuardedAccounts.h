// The accounts the service guards, as the parent chose them in the settings.
#pragma once

#include <string>
#include <vector>

#include "winapi/Registry.h"

namespace service {

// The SIDs stored in the protected store; none when the value is missing, of another type or
// cannot be read: the service then guards nobody new, and says nothing to anyone.
std::vector<std::wstring> ReadGuardedAccounts(winapi::Registry& registry);

}  // namespace service
