#include "settings/GuardSettings.h"

#include "settings/USysParam.h"
#include "winapi/Error.h"

namespace settings {

namespace {
constexpr std::uint32_t kOff = 0;
constexpr std::uint32_t kOn = 1;
}  // namespace

bool ReadLockWithoutMeeting(winapi::Registry& registry) {
  try {
    return ReadDwordParam(registry, kLockWithoutMeetingValue, kOn) != kOff;
  } catch (const winapi::Win32Error&) {
    return true;
  }
}

void WriteLockWithoutMeeting(winapi::Registry& registry, bool lock) {
  WriteDwordParam(registry, kLockWithoutMeetingValue, lock ? kOn : kOff);
}

std::wstring ReadMeetingPath(winapi::Registry& registry) {
  try {
    return ReadParam(registry, kMeetingPathValue);
  } catch (const winapi::Win32Error&) {
    // Read at start-up, where nothing may stop the guard: an unknown path only disables the button.
    return L"";
  }
}

void WriteMeetingPath(winapi::Registry& registry, const std::wstring& path) {
  WriteParam(registry, kMeetingPathValue, path);
}

}  // namespace settings
