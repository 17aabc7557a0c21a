#include "guardian/WindowOwners.h"

#include "guardian/ProgramFolder.h"

namespace guardian {

Owner WindowOwners::OwnerOf(winapi::Hwnd window) {
  const unsigned long process = wm_.WindowProcessId(window);
  if (process == 0)
    return Owner::Other;
  if (process == ownProcess_)
    return Owner::ThisProcess;
  if (last_ && last_->window == window && last_->process == process &&
      last_->meetingPath == settings_.MeetingPath() &&
      last_->allowed == settings_.AllowedPrograms()) {
    return last_->owner;
  }
  const Owner owner = ByImage(wm_.ProcessImagePath(window));
  last_ = Answer{window, process, settings_.MeetingPath(), settings_.AllowedPrograms(), owner};
  return owner;
}

Owner WindowOwners::ByImage(const std::wstring& image) const {
  if (image.empty())
    return Owner::Other;
  if (!ownPath_.empty() && SamePath(image, ownPath_))
    return Owner::ThisProgram;
  const std::wstring& meeting = settings_.MeetingPath();
  if (!meeting.empty() && LiesIn(image, FolderOf(meeting)))
    return Owner::Allowed;
  for (const std::wstring& allowed : settings_.AllowedPrograms()) {
    if (SamePath(image, allowed))
      return Owner::Allowed;
  }
  return Owner::Other;
}

}  // namespace guardian
