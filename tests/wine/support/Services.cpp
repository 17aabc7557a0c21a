/*
 * Asks the service manager about a service, reconfigures, stops or deletes it, and puts questions
 * to its pipe. The functions that use the manager open it anew, request the rights their task
 * needs and close both handles on return, so no handle kept here delays a deletion. When the
 * manager cannot be opened, Open passes that on as an empty service handle, so callers can test
 * that one alone. Stopping means polling the reported state; the pipe question and the ending of
 * processes by file name bypass the manager.
 */
#include "support/Services.h"

#include <tlhelp32.h>

#include <vector>

#include "support/TestBed.h"
#include "winapi/ServiceChannel.h"

namespace testbed {

namespace {

// Counts for one process, not the whole sweep: three slow ones could take 15 seconds together.
constexpr DWORD kProcessEndMs = 5000;

UniqueScHandle OpenManager() {
  return UniqueScHandle(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
}

UniqueScHandle Open(SC_HANDLE manager, const wchar_t* name, DWORD access) {
  return UniqueScHandle(manager ? OpenServiceW(manager, name, access) : nullptr);
}

// A failed query gives state 0, which is none of the SERVICE_ states, so WaitStopped goes on
// polling instead of taking it for stopped.
ServiceStatus QueryState(SC_HANDLE service) {
  SERVICE_STATUS_PROCESS status{};
  DWORD needed = 0;
  if (!QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                            sizeof status, &needed)) {
    return {};
  }
  return {status.dwCurrentState, status.dwProcessId};
}

bool WaitStopped(SC_HANDLE service, std::chrono::milliseconds timeout) {
  return Poll([&] { return QueryState(service).state == SERVICE_STOPPED; }, timeout);
}

}  // namespace

DWORD OpenServiceError(const wchar_t* name) {
  UniqueScHandle manager = OpenManager();
  if (!manager)
    return GetLastError();
  UniqueScHandle service = Open(manager.get(), name, SERVICE_QUERY_STATUS);
  // The error is read while the manager's handle is still open, since closing it on return could
  // overwrite the code.
  return service ? ERROR_SUCCESS : GetLastError();
}

std::optional<ServiceConfiguration> QueryServiceConfiguration(const wchar_t* name) {
  UniqueScHandle manager = OpenManager();
  UniqueScHandle service = Open(manager.get(), name, SERVICE_QUERY_CONFIG);
  DWORD needed = 0;
  // The call without a buffer is meant to fail: ERROR_INSUFFICIENT_BUFFER confirms that needed
  // holds the size, strings included.
  if (!service || QueryServiceConfigW(service.get(), nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return std::nullopt;
  }
  std::vector<BYTE> buffer(needed);
  auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
  if (!QueryServiceConfigW(service.get(), config, needed, &needed))
    return std::nullopt;
  // The strings lie in the buffer behind the structure, so they are copied out before it goes.
  const auto text = [](const wchar_t* s) { return std::wstring(s ? s : L""); };
  return ServiceConfiguration{config->dwServiceType, config->dwStartType,
                              text(config->lpBinaryPathName), text(config->lpServiceStartName),
                              text(config->lpDisplayName)};
}

ServiceStatus QueryServiceState(const wchar_t* name) {
  UniqueScHandle manager = OpenManager();
  UniqueScHandle service = Open(manager.get(), name, SERVICE_QUERY_STATUS);
  return service ? QueryState(service.get()) : ServiceStatus{};
}

bool ChangeServiceCommand(const wchar_t* name, const std::wstring& command) {
  UniqueScHandle manager = OpenManager();
  UniqueScHandle service = Open(manager.get(), name, SERVICE_CHANGE_CONFIG);
  // SERVICE_NO_CHANGE and the nulls keep the other settings; a running process is untouched until
  // the next start.
  return service && ChangeServiceConfigW(service.get(), SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                                         SERVICE_NO_CHANGE, command.c_str(), nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr);
}

bool StopService(const wchar_t* name, std::chrono::milliseconds timeout) {
  UniqueScHandle manager = OpenManager();
  UniqueScHandle service = Open(manager.get(), name, SERVICE_STOP | SERVICE_QUERY_STATUS);
  if (!service)
    return false;
  SERVICE_STATUS status{};
  // A refusal is of no interest: one already stopping refuses a second request.
  ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
  return WaitStopped(service.get(), timeout);
}

void DeleteServiceIfAny(const wchar_t* name) {
  UniqueScHandle manager = OpenManager();
  UniqueScHandle service = Open(manager.get(), name, SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE);
  if (!service)
    return;
  SERVICE_STATUS status{};
  ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
  // Deletion follows even when this wait runs out: the manager then marks the service and removes
  // it once it has stopped and its handles are closed.
  WaitStopped(service.get(), std::chrono::seconds(15));
  DeleteService(service.get());
}

std::optional<std::uint32_t> AskService(std::uint32_t kind, std::uint32_t sessionId) {
  const winapi::ServiceRequest request{kind, GetCurrentProcessId(), sessionId};
  winapi::ServiceReply reply{};
  DWORD read = 0;
  if (!CallNamedPipeW(winapi::kServicePipe, const_cast<winapi::ServiceRequest*>(&request),
                      sizeof request, &reply, sizeof reply, &read,
                      winapi::kServiceAnswerTimeoutMs) ||
      read != sizeof reply || reply.answer != winapi::kServiceAnswer) {
    return std::nullopt;
  }
  return reply.value;
}

void EndProcessesOf(const wchar_t* exeFile) {
  const HANDLE raw = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (raw == INVALID_HANDLE_VALUE)
    return;
  winapi::UniqueHandle snapshot(raw);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    // Compares the bare file name without regard to case, so a copy in another folder matches too.
    if (lstrcmpiW(entry.szExeFile, exeFile) != 0)
      continue;
    winapi::UniqueHandle process(
        OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
    // Waited for: until it has ended, its file cannot be deleted.
    if (process && TerminateProcess(process.get(), 1))
      WaitForSingleObject(process.get(), kProcessEndMs);
  }
}

}  // namespace testbed
