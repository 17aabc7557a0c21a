// The program's system service as an installer leaves it, seen through the service manager and
// its pipe, apart from the installer under test: its configuration, its process, whether it
// exists, and its answer. Made, started and removed as in support/Service.h.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace testbed {

struct ServiceConfiguration {
  DWORD type = 0;
  DWORD startType = 0;
  std::wstring binaryPath;
  std::wstring account;
  std::wstring displayName;
  bool operator==(const ServiceConfiguration&) const = default;
};
std::optional<ServiceConfiguration> QueryServiceConfiguration();
// Points it at another command line, as an install elsewhere would have left it.
bool ChangeServiceCommand(const std::wstring& command);

// What OpenServiceW says: ERROR_SUCCESS while the service exists, ERROR_SERVICE_DOES_NOT_EXIST
// (or ERROR_SERVICE_MARKED_FOR_DELETE until its last handle is closed) once it was deleted.
DWORD OpenServiceError();
// The process it runs in, 0 when it does not run.
DWORD ServiceProcessId();
// Stops it and waits until it has stopped; true when it is stopped.
bool StopService(std::chrono::milliseconds timeout);

// Asks it on its pipe, as the program and the installer do: the answer's value, nothing when no
// service answered with its mark.
std::optional<std::uint32_t> AskService(std::uint32_t kind, std::uint32_t sessionId);

}  // namespace testbed
