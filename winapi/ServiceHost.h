// The system service's two sides: what the service's logic answers and decides
// (service/GuardService.h) and what the host does for it on Windows (winapi/Win32ServiceHost.h):
// the logged-on sessions and their users, and the guard's processes in them. Split so that the
// logic is tested on the host with a fake of the processes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "winapi/ServiceChannel.h"

namespace winapi {

struct LoggedOnSession {
  std::uint32_t id = 0;
  // The logged-on user's SID as text ("S-1-5-21-..."); empty when it cannot be read.
  std::wstring userSid;
};

enum class SessionChange { Logon, Logoff };

class GuardProcesses {
 public:
  virtual ~GuardProcesses() = default;
  // Every session with a logged-on user, the services' own session 0 never.
  virtual std::vector<LoggedOnSession> LoggedOnSessions() = 0;
  // Empty when nobody is logged on there.
  virtual std::wstring UserSidOf(std::uint32_t session) = 0;
  // Starts the guard in the session, on its interactive desktop, with the service's own account;
  // the process's id, nothing when it could not be started. The host reports its end.
  virtual std::optional<std::uint32_t> StartGuard(std::uint32_t session) = 0;
  // Ends the session's guard at once, whatever it is doing.
  virtual void EndGuard(std::uint32_t session) = 0;
};

class ServiceLogic {
 public:
  virtual ~ServiceLogic() = default;
  // Each call comes from one thread at a time.
  virtual void Started() = 0;
  virtual void SessionChanged(SessionChange change, std::uint32_t session) = 0;
  virtual void GuardExited(std::uint32_t session, std::uint32_t exitCode) = 0;
  // A request over the pipe, with the process id the pipe reports for the one who asks.
  virtual ServiceReply Answer(const ServiceRequest& request) = 0;
  // Does what is due; how long until something may be due again without an event.
  virtual std::chrono::milliseconds Tick() = 0;
};

}  // namespace winapi
