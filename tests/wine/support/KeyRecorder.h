// A window of the test's own with the keyboard focus that records every key reaching it, as the
// meeting window would get them; the keys come from xdotool, through the X server, so that every
// low-level keyboard hook sees them as typed ones.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "winapi/Win32Handles.h"

namespace testbed {

class KeyRecorder {
 public:
  // Shown; TakeFocus gives it the keys.
  KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  HWND Handle() const { return window_.get(); }
  // Brings it to the front with the focus, the pointer over it.
  bool TakeFocus();
  // Types the keys (xdotool's syntax: "super+r", "ctrl+shift+Escape", several separated by
  // spaces), then a marker key, and waits until the marker has come: every key typed before it
  // has reached the window or been dropped by then. False when the marker never came.
  bool Type(const std::wstring& keys);
  // Whether a press of the key reached the window in the last Type.
  bool Received(UINT virtualKey) const;
  // The key presses and releases of the last Type, for a failure's message.
  std::string Log() const;

 private:
  struct Message {
    UINT message;
    UINT virtualKey;
  };
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool MarkerArrived() const;

  std::vector<Message> received_;
  winapi::UniqueHwnd window_;
};

}  // namespace testbed
