#include "guardian/MeetingProgram.h"

#include "guardian/ProgramFolder.h"
#include "winapi/Error.h"

namespace guardian {

bool MeetingProgram::Owns(winapi::Hwnd window) {
  const std::wstring path = wm_.ProcessImagePath(window);
  if (!Path().empty())
    return LiesIn(path, FolderOf(Path()));
  if (path.empty())
    return true;
  try {
    settings_.SaveMeetingPath(path);
  } catch (const winapi::Win32Error&) {
    // Ignored on purpose: the guard goes on, and the next meeting window found tries again.
  }
  return true;
}

bool MeetingProgram::CanStart() {
  return !Path().empty() && system_.FileExists(Path());
}

}  // namespace guardian
