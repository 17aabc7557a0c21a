#include "winapi/Win32PolicyNotification.h"

#include <userenv.h>

namespace winapi {

Win32PolicyNotification::Win32PolicyNotification()
    : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  registered_ = event_.get() != nullptr && RegisterGPNotification(event_.get(), TRUE) != FALSE;
}

Win32PolicyNotification::~Win32PolicyNotification() {
  if (registered_)
    UnregisterGPNotification(event_.get());
}

bool Win32PolicyNotification::Signalled() const {
  return registered_ && WaitForSingleObject(event_.get(), 0) == WAIT_OBJECT_0;
}

}  // namespace winapi
