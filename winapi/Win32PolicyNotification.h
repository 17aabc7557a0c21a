// Windows' word that the machine policy changed: an event that group policy sets after each
// refresh that changed something. A wait of the system's thread pool watches it, so that the
// guard's ticks ask nothing: each change posts a message to the window named.
#pragma once

#include "winapi/Win32Handles.h"

namespace winapi {

class Win32PolicyNotification {
 public:
  Win32PolicyNotification() = default;
  ~Win32PolicyNotification();
  Win32PolicyNotification(const Win32PolicyNotification&) = delete;
  Win32PolicyNotification& operator=(const Win32PolicyNotification&) = delete;

  // Once: from then on each change posts `message` to `notified`. Without an event, the
  // registration or the wait nothing is ever posted; the "Policy" setting-change message still
  // tells.
  void Start(HWND notified, UINT message);

 private:
  static void CALLBACK Signalled(void* self, BOOLEAN timedOut);

  UniqueHandle event_;
  bool registered_ = false;
  HANDLE wait_ = nullptr;
  HWND notified_ = nullptr;
  UINT message_ = 0;
};

}  // namespace winapi
