// An out-of-context hook on one kind of window event raised by other programs. The system queues
// each event to the thread that set the hook, which receives it while it waits for messages (in
// the message loop and in modal loops alike); events about parts of a window (its caret, scroll
// bars, menu items) are dropped here.
#pragma once

#include <windows.h>

#include <functional>

#include "winapi/Win32Handles.h"

namespace forms {

class TWinEventHook {
 public:
  // The event's window; reported on the thread that made this object.
  using Handler = std::function<void(HWND window)>;

  TWinEventHook(DWORD event, Handler handler);
  ~TWinEventHook();
  TWinEventHook(const TWinEventHook&) = delete;
  TWinEventHook& operator=(const TWinEventHook&) = delete;

  // False when the system refused the hook: no event is ever reported.
  bool Set() const { return static_cast<bool>(hook_); }

 private:
  static void CALLBACK Callback(HWINEVENTHOOK hook, DWORD event, HWND window, LONG objectId,
                                LONG childId, DWORD thread, DWORD time);

  Handler handler_;
  winapi::UniqueHwineventhook hook_;
};

}  // namespace forms
