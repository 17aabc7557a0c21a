#include "settings/PasswordReset.h"

#include "settings/USysParam.h"
#include "winapi/Error.h"

namespace settings {

void ResetStoredPassword(winapi::Registry& registry) {
  // Without a store there is nothing to clear, and none is made for it.
  const winapi::OpenedKey existing = registry.OpenKey(
      winapi::Hive::LocalMachine, kProtectedKey, winapi::kKeyRead | kProtectedView);
  if (existing.error == winapi::kErrorFileNotFound)
    return;
  if (!existing.key)
    throw winapi::Win32Error(existing.error, "opening the protected settings key");
  // The password first: once it is gone the next start is a first run, whatever fails after.
  for (const wchar_t* name : {kPasswordValue, kFailedAttemptsValue, kRetryAfterValue})
    DeleteParam(registry, name);
}

}  // namespace settings
