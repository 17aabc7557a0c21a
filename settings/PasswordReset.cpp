#include "settings/PasswordReset.h"

#include "settings/USysParam.h"

namespace settings {

namespace {
constexpr std::uint32_t kMigrated = 1;
}  // namespace

void ResetStoredPassword(winapi::Registry& registry) {
  // The password first: once it is gone the next start is a first run, whatever fails after.
  for (const wchar_t* name : {kPasswordValue, kFailedAttemptsValue, kRetryAfterValue})
    DeleteParam(registry, name);
  // Also where no start of this version has taken an earlier version's per-user password over
  // yet: that is the password being reset, and it must not come back at the next start.
  WriteDwordParam(registry, kMigratedValue, kMigrated);
}

}  // namespace settings
