#include "winapi/Win32ServiceChannel.h"

#include <windows.h>

namespace winapi {

std::optional<std::uint32_t> Win32ServiceChannel::Ask(const ServiceRequest& request) {
  ServiceRequest sent = request;
  ServiceReply reply;
  DWORD read = 0;
  // Waits for a free instance of the pipe at most the time limit; fails at once when there is no
  // pipe (no service, or not running), or when this process may not open it.
  if (!CallNamedPipeW(kServicePipe, &sent, sizeof sent, &reply, sizeof reply, &read,
                      kServiceAnswerTimeoutMs))
    return std::nullopt;
  if (read != sizeof reply || reply.answer != kServiceAnswer)
    return std::nullopt;
  return reply.value;
}

std::uint32_t OwnProcessId() {
  return GetCurrentProcessId();
}

std::uint32_t OwnSessionId() {
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  return session;
}

}  // namespace winapi
