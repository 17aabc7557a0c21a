// The guard's side of the system service (winapi/ServiceChannel.h): whether the service already
// guards this session, the end with the password that leaves the session unguarded until the next
// logon, and the reset's end of the service's guard.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "winapi/ServiceChannel.h"

namespace guardian {

// Where this process is: the requests name it.
struct GuardPlace {
  std::uint32_t processId = 0;
  std::uint32_t sessionId = 0;
};

// A guard of the service's other than this process guards the session. No service: no.
bool ServiceGuardsSession(winapi::ServiceChannel& channel, const GuardPlace& place);

// Told before the guard ends with the password, so that the service does not start it again.
// Tried a few times: a busy pipe must not turn the parent's end into a restart.
void TellEndedByPassword(winapi::ServiceChannel& channel, const GuardPlace& place);

// Asks the service to end its guard of the session and waits until it has, up to `timeout`,
// sleeping with `sleep` between the looks. True when the session is not guarded by the service
// any more, also when there is no service.
bool EndServiceGuard(winapi::ServiceChannel& channel, const GuardPlace& place,
                     std::chrono::milliseconds timeout,
                     const std::function<void(std::chrono::milliseconds)>& sleep);

}  // namespace guardian
