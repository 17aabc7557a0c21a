// The stored password as the program meets it: loaded into sysPassword at start-up, checked by the
// prompt, and moved from the MD5 form to the PBKDF2 form on the first unlock with it.
#pragma once

#include <string>

#include "winapi/Registry.h"

namespace settings {

// The "password" value for sysPassword. A value that cannot be read as a string, or a text of
// neither stored form, answers empty: no password stored, so that the first-run path lets a parent
// set one. Nothing is written.
std::wstring ReadStoredPassword(winapi::Registry& registry);

// Whether the entry unlocks sysPassword. A matching MD5 digest is replaced by the PBKDF2 form, in
// the registry and then in sysPassword; a failed rewrite changes nothing and is not reported.
// A check that cannot be computed unlocks nothing.
bool CheckPassword(const std::wstring& entry, winapi::Registry& registry);

}  // namespace settings
