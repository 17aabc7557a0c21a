#include "support/Service.h"

#include <sddl.h>

#include <thread>

#include "support/Leftovers.h"
#include "support/TestBed.h"
#include "winapi/CopyChannel.h"
#include "winapi/ServiceChannel.h"
#include "winapi/Win32Handles.h"

namespace testbed {

namespace {

using namespace std::chrono_literals;

struct ScHandleTraits {
  using Handle = SC_HANDLE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { CloseServiceHandle(h); }
};
using UniqueSc = winapi::Unique<ScHandleTraits>;

UniqueSc OpenOurService(DWORD access) {
  UniqueSc manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  if (!manager)
    return UniqueSc();
  return UniqueSc(OpenServiceW(manager.get(), winapi::kServiceName, access));
}

bool WaitForState(SC_HANDLE service, DWORD state, std::chrono::milliseconds timeout) {
  return Poll(
      [&] {
        SERVICE_STATUS status{};
        return QueryServiceStatus(service, &status) && status.dwCurrentState == state;
      },
      timeout);
}

}  // namespace

std::wstring OwnUserSid() {
  winapi::UniqueHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
    return L"";
  unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  if (!GetTokenInformation(token.get(), TokenUser, buffer, sizeof buffer, &size))
    return L"";
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text))
    return L"";
  winapi::UniqueHlocal owned(text);
  return text;
}

bool StoreGuardedAccounts(const std::vector<std::wstring>& sids) {
  std::wstring data;
  for (const auto& sid : sids)
    data += sid + L'\0';
  data += L'\0';
  return StoreValue(L"guardedAccounts", REG_MULTI_SZ, data.data(),
                    static_cast<DWORD>(data.size() * sizeof(wchar_t)));
}

bool InstallAndStartService(std::wstring& why) {
  UniqueSc manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  if (!manager) {
    why = L"OpenSCManagerW failed: " + std::to_wstring(GetLastError());
    return false;
  }
  const std::wstring command = L"\"" + BinDir() + L"\\" + kProgramExe + L"\" /service";
  UniqueSc service(CreateServiceW(manager.get(), winapi::kServiceName, winapi::kServiceDisplayName,
                                  SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                  SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, command.c_str(),
                                  nullptr, nullptr, nullptr, nullptr, nullptr));
  if (!service) {
    why = L"CreateServiceW failed: " + std::to_wstring(GetLastError());
    return false;
  }
  // Wine's StartServiceW may return only once the service runs, or later: on a thread of its own.
  SC_HANDLE handle = service.get();
  std::thread([handle] { StartServiceW(handle, 0, nullptr); }).detach();
  if (!WaitForState(service.get(), SERVICE_RUNNING, 20s)) {
    why = L"the service did not reach SERVICE_RUNNING";
    return false;
  }
  // Kept open while the thread may still use it; the service manager closes it with the process.
  service.release();
  return true;
}

void RemoveService() {
  UniqueSc service = OpenOurService(SERVICE_ALL_ACCESS);
  if (service) {
    SERVICE_STATUS status{};
    ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
    WaitForState(service.get(), SERVICE_STOPPED, 15s);
    DeleteService(service.get());
  }
  // A stopped service leaves its guards running, as it should on a PC; the next test starts clean.
  for (const DWORD id : ProgramProcesses())
    EndProcess(id);
  Poll([] { return ProgramProcesses().empty(); }, 10s);
  // Wine's shell takes a while to clear the icons of guards that were killed, and a program that
  // makes its first window meanwhile waits for it: the next test starts with the shell at rest.
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(FindWindowW(L"Shell_TrayWnd", nullptr), WM_NULL, 0, 0, 0, 20000, &answer);
}

DWORD ServiceState() {
  UniqueSc service = OpenOurService(SERVICE_QUERY_STATUS);
  SERVICE_STATUS status{};
  if (!service || !QueryServiceStatus(service.get(), &status))
    return 0;
  return status.dwCurrentState;
}

DWORD ServiceProcess() {
  UniqueSc service = OpenOurService(SERVICE_QUERY_STATUS);
  SERVICE_STATUS_PROCESS status{};
  DWORD needed = 0;
  if (!service || !QueryServiceStatusEx(service.get(), SC_STATUS_PROCESS_INFO,
                                        reinterpret_cast<BYTE*>(&status), sizeof status, &needed))
    return 0;
  return status.dwProcessId;
}

bool WaitForExitOf(DWORD processId, std::chrono::milliseconds timeout) {
  winapi::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (!process)
    return true;
  return WaitForSingleObject(process.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

DWORD RunningGuard() {
  HWND window = FindWindowExW(HWND_MESSAGE, nullptr, winapi::kCopyWindowClass, nullptr);
  DWORD id = 0;
  if (window != nullptr)
    GetWindowThreadProcessId(window, &id);
  return id;
}

std::vector<DWORD> ProgramProcesses() {
  return ProcessesWhere([](const wchar_t* exe) {
    return CompareStringOrdinal(exe, -1, kProgramExe, -1, TRUE) == CSTR_EQUAL;
  });
}

}  // namespace testbed
