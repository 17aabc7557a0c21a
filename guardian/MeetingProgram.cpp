#include "guardian/MeetingProgram.h"

#include "settings/GuardSettings.h"
#include "winapi/Error.h"

namespace guardian {

void MeetingProgram::Load() {
  path_ = settings::ReadMeetingPath(registry_);
}

void MeetingProgram::WindowFound(winapi::Hwnd window) {
  const std::wstring path = wm_.ProcessImagePath(window);
  if (path.empty() || path == path_)
    return;
  try {
    settings::WriteMeetingPath(registry_, path);
    path_ = path;
  } catch (const winapi::Win32Error&) {
    // Ignored on purpose: the guard goes on, and the next meeting window found tries again.
  }
}

bool MeetingProgram::CanStart() {
  return !path_.empty() && system_.FileExists(path_);
}

}  // namespace guardian
