// The administrator's way back when the unlock password is forgotten: the stored password and the
// count of wrong entries are cleared from the protected store, so that the next start is a first
// run, which asks for a new password. Everything else stored stays.
#pragma once

#include "winapi/Registry.h"

namespace settings {

// Deletes the password, the wrong entries in a row and the time the prompt takes entries again,
// and marks the per-user values of an earlier version as taken over, so that their password does
// not come back. A missing value is nothing to clear; any failure throws winapi::Win32Error with
// its code and what was being done (values deleted before it stay deleted).
void ResetStoredPassword(winapi::Registry& registry);

}  // namespace settings
