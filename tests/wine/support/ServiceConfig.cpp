#include "support/ServiceConfig.h"

#include <vector>

#include "support/TestBed.h"
#include "winapi/ServiceChannel.h"
#include "winapi/Win32Handles.h"

namespace testbed {

namespace {

using UniqueSc = winapi::Unique<winapi::NullTraits<SC_HANDLE, &::CloseServiceHandle>>;

// The service opened with that access; null with the error of OpenServiceW (or of
// OpenSCManagerW) left for GetLastError.
UniqueSc OpenOurService(DWORD access) {
  UniqueSc manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager)
    return UniqueSc();
  return UniqueSc(OpenServiceW(manager.get(), winapi::kServiceName, access));
}

SERVICE_STATUS_PROCESS QueryStatus(SC_HANDLE service) {
  SERVICE_STATUS_PROCESS status{};
  DWORD needed = 0;
  if (!QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                            sizeof status, &needed)) {
    return {};
  }
  return status;
}

}  // namespace

std::optional<ServiceConfiguration> QueryServiceConfiguration() {
  UniqueSc service = OpenOurService(SERVICE_QUERY_CONFIG);
  DWORD needed = 0;
  if (!service || QueryServiceConfigW(service.get(), nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return std::nullopt;
  }
  std::vector<BYTE> buffer(needed);
  auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
  if (!QueryServiceConfigW(service.get(), config, needed, &needed))
    return std::nullopt;
  const auto text = [](const wchar_t* s) { return std::wstring(s ? s : L""); };
  return ServiceConfiguration{config->dwServiceType, config->dwStartType,
                              text(config->lpBinaryPathName), text(config->lpServiceStartName),
                              text(config->lpDisplayName)};
}

bool ChangeServiceCommand(const std::wstring& command) {
  UniqueSc service = OpenOurService(SERVICE_CHANGE_CONFIG);
  return service && ChangeServiceConfigW(service.get(), SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                                         SERVICE_NO_CHANGE, command.c_str(), nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr);
}

DWORD OpenServiceError() {
  UniqueSc service = OpenOurService(SERVICE_QUERY_STATUS);
  return service ? ERROR_SUCCESS : GetLastError();
}

DWORD ServiceProcessId() {
  UniqueSc service = OpenOurService(SERVICE_QUERY_STATUS);
  return service ? QueryStatus(service.get()).dwProcessId : 0;
}

bool StopService(std::chrono::milliseconds timeout) {
  UniqueSc service = OpenOurService(SERVICE_STOP | SERVICE_QUERY_STATUS);
  if (!service)
    return false;
  SERVICE_STATUS status{};
  // A refusal is of no interest: one already stopping refuses a second request.
  ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
  return Poll([&] { return QueryStatus(service.get()).dwCurrentState == SERVICE_STOPPED; },
              timeout);
}

std::optional<std::uint32_t> AskService(std::uint32_t kind, std::uint32_t sessionId) {
  winapi::ServiceRequest request{kind, GetCurrentProcessId(), sessionId};
  winapi::ServiceReply reply{};
  DWORD read = 0;
  if (!CallNamedPipeW(winapi::kServicePipe, &request, sizeof request, &reply, sizeof reply, &read,
                      winapi::kServiceAnswerTimeoutMs) ||
      read != sizeof reply || reply.answer != winapi::kServiceAnswer) {
    return std::nullopt;
  }
  return reply.value;
}

}  // namespace testbed
