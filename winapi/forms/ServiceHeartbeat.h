// The guard's sign of life to the system service, on a thread of its own: once a second, while the
// guard's UI thread goes on with its timer, it tells the service that it is alive; a guard whose
// UI hangs stops telling, and the service ends it and starts another. When the service's answer
// asks for the end (the administrator's reset), the UI thread is asked as a running copy is asked,
// through its answering window.
#pragma once

#include <windows.h>

#include <functional>
#include <thread>

#include "winapi/ServiceChannel.h"
#include "winapi/Win32Handles.h"

namespace forms {

class ServiceHeartbeat {
 public:
  // `answering`: the running copy's window (winapi/forms/RunningCopyWindow.h) on the UI thread.
  // `uiTicking`: whether the UI thread's timer ran within the last second; asked on this thread.
  ServiceHeartbeat(HWND answering, winapi::ServiceChannel& channel, std::uint32_t processId,
                   std::uint32_t sessionId, std::function<bool()> uiTicking);
  ~ServiceHeartbeat();
  ServiceHeartbeat(const ServiceHeartbeat&) = delete;
  ServiceHeartbeat& operator=(const ServiceHeartbeat&) = delete;

 private:
  void Run();

  HWND answering_;
  std::function<bool()> uiTicking_;
  winapi::ServiceChannel& channel_;
  std::uint32_t processId_;
  std::uint32_t sessionId_;
  winapi::UniqueHandle stop_;
  std::thread thread_;
};

}  // namespace forms
