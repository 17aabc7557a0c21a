#include "guardian/MeetingProgram.h"

#include "winapi/Error.h"

namespace guardian {

void MeetingProgram::WindowFound(winapi::Hwnd window) {
  const std::wstring path = wm_.ProcessImagePath(window);
  if (path.empty() || path == settings_.MeetingPath())
    return;
  try {
    settings_.SaveMeetingPath(path);
  } catch (const winapi::Win32Error&) {
    // Ignored on purpose: the guard goes on, and the next meeting window found tries again.
  }
}

bool MeetingProgram::CanStart() {
  return !Path().empty() && system_.FileExists(Path());
}

}  // namespace guardian
