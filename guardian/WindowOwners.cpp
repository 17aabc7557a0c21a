#include "guardian/WindowOwners.h"

#include "guardian/ProgramFolder.h"
#include "settings/ProtectedFolder.h"

namespace guardian {

Owner WindowOwners::OwnerOf(winapi::Hwnd window) {
  const unsigned long process = wm_.WindowProcessId(window);
  if (process == 0)
    return Owner::Other;
  if (process == programs_.ownProcess)
    return Owner::ThisProcess;
  return AnswerFor(window, process).owner;
}

bool WindowOwners::IsWindowsProgram(winapi::Hwnd window) {
  const unsigned long process = wm_.WindowProcessId(window);
  if (process == 0)
    return false;
  Answer& answer = AnswerFor(window, process);
  if (!answer.windowsProgram) {
    answer.windowsProgram = !programs_.windowsFolder.empty() &&
                            LiesIn(answer.image, programs_.windowsFolder) &&
                            (files_ == nullptr ||
                             settings::CheckProtectedLocation(*files_, answer.image).IsProtected());
  }
  return *answer.windowsProgram;
}

std::wstring WindowOwners::ProgramNameOf(winapi::Hwnd window) {
  const unsigned long process = wm_.WindowProcessId(window);
  if (process == 0)
    return L"";
  const std::wstring& image = AnswerFor(window, process).image;
  return image.substr(image.find_last_of(L"\\/") + 1);
}

WindowOwners::Answer& WindowOwners::AnswerFor(winapi::Hwnd window, unsigned long process) {
  if (last_ && last_->window == window && last_->process == process &&
      last_->meetingPath == settings_.MeetingPath() &&
      last_->allowed == settings_.AllowedPrograms()) {
    return *last_;
  }
  const std::wstring image = wm_.ProcessImagePath(window);
  Owner owner = Owner::Other;
  const std::wstring& meeting = settings_.MeetingPath();
  if (image.empty()) {
    owner = Owner::Other;
  } else if (!programs_.ownPath.empty() && SamePath(image, programs_.ownPath)) {
    owner = Owner::ThisProgram;
  } else if (!meeting.empty() && LiesIn(image, FolderOf(meeting))) {
    owner = Owner::Allowed;
  } else {
    for (const std::wstring& allowed : settings_.AllowedPrograms()) {
      if (SamePath(image, allowed))
        owner = Owner::Allowed;
    }
  }
  last_ = Answer{window, process, meeting, settings_.AllowedPrograms(), image, owner, {}};
  return *last_;
}

}  // namespace guardian
