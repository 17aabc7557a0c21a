#include "settings/PasswordReset.h"

#include <cwchar>
#include <string>

#include "settings/StoreNames.h"
#include "winapi/Error.h"

namespace settings {

namespace {

// The value names are ASCII.
std::string Narrow(const wchar_t* text) {
  return {text, text + std::wcslen(text)};
}

}  // namespace

void ResetStoredPassword(winapi::Registry& registry) {
  winapi::OpenedKey opened = registry.OpenKey(winapi::Hive::LocalMachine, kProtectedKey,
                                              winapi::kKeyAllAccess | kProtectedView);
  if (opened.error == winapi::kErrorFileNotFound)
    return;
  if (opened.error != winapi::kErrorSuccess)
    throw winapi::Win32Error(opened.error, "opening the protected settings key");
  // The password first: once it is gone the next start is a first run, whatever fails after.
  for (const wchar_t* name : {kPasswordValue, kFailedAttemptsValue, kRetryAfterValue}) {
    const long error = opened.key->DeleteValue(name);
    if (error != winapi::kErrorSuccess && error != winapi::kErrorFileNotFound)
      throw winapi::Win32Error(error, "deleting the stored value " + Narrow(name));
  }
}

}  // namespace settings
