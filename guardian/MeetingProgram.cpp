#include "guardian/MeetingProgram.h"

#include "guardian/ProgramFolder.h"
#include "winapi/Error.h"
#include "winapi/ErrorSink.h"

namespace guardian {

bool MeetingProgram::Owns(winapi::Hwnd window, bool stillThere) {
  if (!Path().empty()) {
    if (stillThere && last_ && last_->window == window && last_->folderOf == Path())
      return last_->owns;
    const unsigned long process = wm_.WindowProcessId(window);
    if (last_ && process != 0 && last_->window == window && last_->process == process &&
        last_->folderOf == Path()) {
      return last_->owns;
    }
    const bool owns = LiesIn(wm_.ProcessImagePath(window), FolderOf(Path()));
    last_ = Answer{window, process, Path(), owns};
    return owns;
  }
  const std::wstring path = wm_.ProcessImagePath(window);
  if (path.empty())
    return true;
  try {
    settings_.SaveMeetingPath(path);
  } catch (const winapi::Win32Error& e) {
    // Ignored on purpose: the guard goes on, and the next meeting window found tries again.
    winapi::IgnoredOnPurpose("storing the meeting program's path", e);
  }
  return true;
}

bool MeetingProgram::CanStart() {
  return !Path().empty() && system_.FileExists(Path());
}

}  // namespace guardian
