// Taking over what an earlier version kept in the per-user key, once: the password (when it is
// in a valid stored form) with the values beside it go to the protected store, and from then on
// the per-user key is never read again. Its values are left where they are.
#pragma once

#include "winapi/Registry.h"

namespace settings {

// Whether the per-user key is still to be looked at: the protected store can be read, holds no
// password, and has not taken over the per-user values before.
bool MigrationDue(winapi::Registry& registry);

// Copies the per-user values when their password is valid (the password last, so that a failure
// on the way leaves a first run rather than settings without their password), then marks the
// store as migrated either way. True when a password was taken over. Throws winapi::Win32Error
// when the store refuses a write; the next start then tries again.
bool MigratePerUserSettings(winapi::Registry& registry);

}  // namespace settings
