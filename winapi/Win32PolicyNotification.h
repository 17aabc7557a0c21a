// Windows' word that the machine policy changed: an event that group policy sets after each
// refresh that changed something, looked at without waiting (the guard's timer asks each tick).
#pragma once

#include "winapi/Win32Handles.h"

namespace winapi {

class Win32PolicyNotification {
 public:
  // Without an event or the registration nothing is ever signalled; the "Policy" setting-change
  // message still tells.
  Win32PolicyNotification();
  ~Win32PolicyNotification();
  Win32PolicyNotification(const Win32PolicyNotification&) = delete;
  Win32PolicyNotification& operator=(const Win32PolicyNotification&) = delete;

  // Once for each change: the event resets itself.
  bool Signalled() const;

 private:
  UniqueHandle event_;
  bool registered_ = false;
};

}  // namespace winapi
