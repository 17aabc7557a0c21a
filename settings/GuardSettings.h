// The guard's settings beside the password, as read from a store: whether the screens lock while
// no meeting window exists, where the meeting program was last seen to live, and which other
// programs may be in front.
#pragma once

#include <string>
#include <vector>

#include "settings/USysParam.h"

namespace settings {

// On unless a 0 is stored: a missing value, or one that cannot be read as a number, leaves the
// screens locked, which is what a parent who set up the lock means.
bool ReadLockWithoutMeeting(winapi::Registry& registry, const StoreKey& store);

// Empty when none is stored or the value cannot be read as a string.
std::wstring ReadMeetingPath(winapi::Registry& registry, const StoreKey& store);
// The programs allowed in front besides the meeting program. Missing, unreadable or of another
// type: none, for a program is let in front only when it is surely meant to be.
std::vector<std::wstring> ReadAllowedPrograms(winapi::Registry& registry, const StoreKey& store);

}  // namespace settings
