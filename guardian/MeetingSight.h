// The meeting window must be seen, not only be there: a window hidden, faded, cloaked or clipped
// by its region from any program is still "present" and full screen by its rectangle, while the
// desktop beneath is free. Each tick puts right what it can; a window that is still not seen a
// tick later, or whose program does not answer, counts as no meeting window, so the screens lock
// until it is seen again.
#pragma once

#include "winapi/WindowManager.h"

namespace guardian {

bool Seen(const winapi::WindowSight& sight);

class MeetingSight {
 public:
  // For the meeting window in view, once a tick: whether it still counts as the meeting window.
  bool Check(winapi::WindowManager& wm, winapi::Hwnd meeting);
  // The last check found the window unseen after it was seen, and put it right.
  bool JustPutRight() const { return justPutRight_; }

 private:
  bool unseenLastTick_ = false;
  bool justPutRight_ = false;
};

}  // namespace guardian
