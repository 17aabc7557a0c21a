// Counts the windows a process creates, hidden and message-only ones too, as the system announces
// them (EVENT_OBJECT_CREATE, which Wine raises to out-of-context hooks): to show that a program
// ended without creating any. Start the process with Process's beforeItRuns to miss none.
#pragma once

#include <windows.h>

#include "winapi/Win32Handles.h"

namespace testbed {

class WindowWatch {
 public:
  WindowWatch() = default;
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;
  ~WindowWatch();

  // False when the hook cannot be set.
  bool Watch(DWORD processId);
  // The windows announced so far, after handling the announcements waiting in this thread's queue
  // (they stay there after the process has ended).
  int Created();

 private:
  static void CALLBACK OnEvent(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG object, LONG child,
                               DWORD thread, DWORD time);

  winapi::UniqueHwineventhook hook_;
  int created_ = 0;
};

}  // namespace testbed
