// The guard's settings beside the password: whether the screens lock while no meeting window
// exists, and where the meeting program was last seen to live.
#pragma once

#include <string>

#include "winapi/Registry.h"

namespace settings {

// On unless a 0 is stored: a missing value, or one that cannot be read as a number, leaves the
// screens locked, which is what a parent who set up the lock means.
bool ReadLockWithoutMeeting(winapi::Registry& registry);
// Stores 1 or 0; throws winapi::Win32Error when it cannot.
void WriteLockWithoutMeeting(winapi::Registry& registry, bool lock);

// Empty when none is stored or the value cannot be read as a string.
std::wstring ReadMeetingPath(winapi::Registry& registry);
// Throws winapi::Win32Error when it cannot be stored.
void WriteMeetingPath(winapi::Registry& registry, const std::wstring& path);

}  // namespace settings
