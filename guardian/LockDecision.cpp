#include "guardian/LockDecision.h"

#include "guardian/CoverTexts.h"

namespace guardian {

LockReason DecideLock(const LockInputs& inputs) {
  // Nothing to lock for before a password is set, and nothing while the parent has the settings.
  if (!inputs.passwordStored || inputs.setupOpen || !inputs.lockWithoutMeeting)
    return LockReason::None;
  if (inputs.meetingWindow != MeetingWindow::Present)
    return LockReason::NoMeetingWindow;
  return LockReason::None;
}

CoverNotice NoticeFor(LockReason reason, bool meetingProgramKnown) {
  switch (reason) {
    case LockReason::NoMeetingWindow:
      return meetingProgramKnown ? CoverNotice{kOpenMeetingLine, kOpenMeetingButton, true}
                                 : CoverNotice{kAskParentLine, kOpenMeetingButton, false};
    case LockReason::None:
      break;
  }
  return {};
}

}  // namespace guardian
