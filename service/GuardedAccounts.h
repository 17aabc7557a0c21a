// The accounts the service guards, as the parent chose them in the settings.
#pragma once

#include <string>
#include <vector>

#include "winapi/Registry.h"

namespace service {

// The SIDs stored in the protected store; none when the value is missing, of another type or
// cannot be read: the service then guards nobody new, and says nothing to anyone. None, too, while
// no password is stored (a fresh install, or after the reset): the guard would open its first-run
// setup, running as SYSTEM, on the child's desktop, for the child to choose the password and the
// programs. A stored password the guard cannot read still guards, as the guard itself fails closed.
// The machine policy's list and password count in place of the store's, as in the guard.
std::vector<std::wstring> ReadGuardedAccounts(winapi::Registry& registry);

}  // namespace service
