// The unlock password given at install time: the installers pass the stored form an administrator
// made with /hash, and the program stores it, so that the first start guards instead of asking a
// child to set the password.
#pragma once

#include <string>

#include "winapi/Registry.h"

namespace settings {

// Only the PBKDF2 form, and with no fewer iterations than this program uses: an MD5 digest or a
// faster key would weaken the password the parent believes as strong as one set in the dialog, and
// anything else (the password itself, say) would lock the PC for good.
bool IsPresetForm(const std::wstring& stored);

// Replaces the stored password (in the store's administrators-only key) and clears the count of
// wrong entries of the one before. Throws winapi::Win32Error when the store refuses a step.
void StorePresetPassword(winapi::Registry& registry, const std::wstring& stored);

}  // namespace settings
