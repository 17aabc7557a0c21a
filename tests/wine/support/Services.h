// The system service as the tests see it through the service manager and its pipe, apart from
// the code under test: its state and configuration, a question on its pipe, and its removal.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "winapi/Win32Handles.h"

namespace testbed {

using UniqueScHandle = winapi::Unique<winapi::NullTraits<SC_HANDLE, &::CloseServiceHandle>>;

struct ServiceConfiguration {
  DWORD type = 0;
  DWORD startType = 0;
  std::wstring binaryPath;
  std::wstring account;
  std::wstring displayName;
  bool operator==(const ServiceConfiguration&) const = default;
};

// What OpenServiceW says: ERROR_SUCCESS while the service exists, ERROR_SERVICE_DOES_NOT_EXIST
// (or ERROR_SERVICE_MARKED_FOR_DELETE until its last handle is closed) once it was deleted.
DWORD OpenServiceError(const wchar_t* name);
std::optional<ServiceConfiguration> QueryServiceConfiguration(const wchar_t* name);

struct ServiceStatus {
  DWORD state = 0;  // SERVICE_RUNNING, SERVICE_STOPPED, …; 0 when it cannot be asked
  DWORD processId = 0;
};
ServiceStatus QueryServiceState(const wchar_t* name);

// Points it at another command line, as an install elsewhere would have left it.
bool ChangeServiceCommand(const wchar_t* name, const std::wstring& command);
// Stops it and waits until it has stopped; true when it is stopped.
bool StopService(const wchar_t* name, std::chrono::milliseconds timeout);
// Stops and deletes it when there is one, so that each test starts without it.
void DeleteServiceIfAny(const wchar_t* name);

// Asks the service on its pipe, as the program and the installer do; the answer's value, nothing
// when no service answered with its mark.
std::optional<std::uint32_t> AskService(std::uint32_t kind, std::uint32_t sessionId);

// Ends every process of that file name: what a stopped service may leave running.
void EndProcessesOf(const wchar_t* exeFile);

}  // namespace testbed
