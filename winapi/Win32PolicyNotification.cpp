#include "winapi/Win32PolicyNotification.h"

#include <userenv.h>

namespace winapi {

void Win32PolicyNotification::Start(HWND notified, UINT message) {
  if (event_)
    return;
  notified_ = notified;
  message_ = message;
  // Resets itself as the wait is satisfied: one message for each change.
  event_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!event_)
    return;
  registered_ = RegisterGPNotification(event_.get(), TRUE) != FALSE;
  if (registered_ && !RegisterWaitForSingleObject(&wait_, event_.get(), &Signalled, this, INFINITE,
                                                  WT_EXECUTEDEFAULT))
    wait_ = nullptr;
}

Win32PolicyNotification::~Win32PolicyNotification() {
  // Waits for a callback under way, so that none runs on a destroyed object.
  if (wait_ != nullptr)
    UnregisterWaitEx(wait_, INVALID_HANDLE_VALUE);
  if (registered_)
    UnregisterGPNotification(event_.get());
}

void CALLBACK Win32PolicyNotification::Signalled(void* self, BOOLEAN) {
  // Nothing here can throw; a window already gone lets the post fail, which loses nothing.
  const auto* notification = static_cast<const Win32PolicyNotification*>(self);
  PostMessageW(notification->notified_, notification->message_, 0, 0);
}

}  // namespace winapi
