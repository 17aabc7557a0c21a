// StudyFence.exe /storepassword <stored form>, which the installers run (as an administrator or as
// SYSTEM) with the PASSWORDHASH they were given: the stored form is checked by the program's own
// rules and stored, or refused with nothing stored. Shows nothing: it runs in silent installs.
#pragma once

#include <string>

#include "SharedNames.h"
#include "winapi/Registry.h"

namespace guardian {

enum PresetExit : int {
  kPresetExitStored = 0,
  kPresetExitFailed = 1,  // the store refused the write
  // Not a stored form this program writes (plain text, an MD5 digest, a damaged text).
  kPresetExitRefused = STUDYFENCE_EXIT_PASSWORD_HASH_REFUSED,
};

int RunStorePassword(winapi::Registry& registry, const std::wstring& stored);

}  // namespace guardian
