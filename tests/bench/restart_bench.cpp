// How long a killed guard leaves the meeting window unpinned: the system service guards this
// session (this user's account stored as guarded), and each trial kills the service's guard and at
// the same moment lets the meeting window go (not topmost, minimised), as a child would, then times
// until a new guard has it maximised again and in front: topmost, or the foreground window, which
// the guard leaves as it is.
//   restart_bench.exe PROGRAM_EXE [TRIALS]
// It installs and starts the service, and stops and removes it at the end. A password must be
// stored (the script does that).
#include <windows.h>
#include <sddl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "winapi/CopyChannel.h"
#include "winapi/ServiceChannel.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::wstring BinDir() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, n);
  return dir.substr(0, dir.find_last_of(L"\\/"));
}

template <typename F>
bool WaitFor(F condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= deadline)
      return false;
    Sleep(1);
  }
  return true;
}

std::wstring OwnSid() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
  CloseHandle(token);
  wchar_t* text = nullptr;
  ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text);
  std::wstring sid = text != nullptr ? text : L"";
  LocalFree(text);
  return sid;
}

DWORD RunningGuard() {
  HWND window = FindWindowExW(HWND_MESSAGE, nullptr, winapi::kCopyWindowClass, nullptr);
  DWORD id = 0;
  if (window != nullptr)
    GetWindowThreadProcessId(window, &id);
  return id;
}

void EndAll(const wchar_t* exe) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, exe) != 0)
      continue;
    if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID)) {
      TerminateProcess(p, 0);
      CloseHandle(p);
    }
  }
  CloseHandle(snapshot);
}

struct Search {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK FindMeeting(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t name[64];
  if (pid == search->processId && GetClassNameW(hwnd, name, 64) &&
      wcscmp(name, L"MeetingStandIn") == 0) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

bool Pinned(HWND hwnd) {
  const bool topmost = (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  return IsZoomed(hwnd) && !IsIconic(hwnd) && (topmost || GetForegroundWindow() == hwnd);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: restart_bench PROGRAM_EXE [TRIALS]\n");
    return 2;
  }
  const std::wstring exe = argv[1];
  const int trials = argc > 2 ? std::max(1, _wtoi(argv[2])) : 20;
  const std::wstring sid = OwnSid();
  std::wstring accounts = sid + L'\0' + L'\0';
  // The service reads the 64-bit view, where a 32-bit process does not write by itself.
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\StudyFence", 0, nullptr, 0,
                      KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    std::fprintf(stderr, "restart_bench: the settings key cannot be written\n");
    return 1;
  }
  RegSetValueExW(key, L"guardedAccounts", 0, REG_MULTI_SZ,
                 reinterpret_cast<const BYTE*>(accounts.data()),
                 static_cast<DWORD>(accounts.size() * sizeof(wchar_t)));
  RegCloseKey(key);

  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION meeting{};
  std::wstring meetingPath = BinDir() + L"\\meeting_standin.exe";
  std::wstring meetingCommand = L"\"" + meetingPath + L"\"";
  if (!CreateProcessW(meetingPath.c_str(), meetingCommand.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &si, &meeting)) {
    std::fprintf(stderr, "restart_bench: the meeting stand-in did not start\n");
    return 1;
  }
  Search search{meeting.dwProcessId, nullptr};
  WaitFor(
      [&] {
        return EnumWindows(FindMeeting, reinterpret_cast<LPARAM>(&search)), search.found != nullptr;
      },
      10s);

  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  const std::wstring command = L"\"" + BinDir() + L"\\" + exe + L"\" /service";
  SC_HANDLE service =
      CreateServiceW(manager, winapi::kServiceName, winapi::kServiceDisplayName, SERVICE_ALL_ACCESS,
                     SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                     command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
  if (service == nullptr)
    service = OpenServiceW(manager, winapi::kServiceName, SERVICE_ALL_ACCESS);
  std::thread([service] { StartServiceW(service, 0, nullptr); }).detach();

  std::vector<double> ms;
  if (search.found == nullptr || !WaitFor([&] { return Pinned(search.found); }, 30s)) {
    std::fprintf(stderr, "restart_bench: the service's guard never pinned the meeting window\n");
  } else {
    Sleep(2000);
    for (int i = 0; i < trials; ++i) {
      const DWORD old = RunningGuard();
      HANDLE guard = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, old);
      if (guard == nullptr)
        break;
      const auto killed = Clock::now();
      TerminateProcess(guard, 1);
      WaitForSingleObject(guard, 5000);
      CloseHandle(guard);
      // Wine's shell clears the dead guard's tray icon first; a window minimised meanwhile waits
      // two seconds for it (Wine's own wait, not the guard's), which would be all this measured.
      // The time from the kill includes the shell's.
      DWORD_PTR answer = 0;
      SendMessageTimeoutW(FindWindowW(L"Shell_TrayWnd", nullptr), WM_NULL, 0, 0, 0, 5000, &answer);
      SetWindowPos(search.found, HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      ShowWindow(search.found, SW_MINIMIZE);
      if (!WaitFor(
              [&] { return RunningGuard() != old && RunningGuard() != 0 && Pinned(search.found); },
              30s)) {
        std::fprintf(stderr, "restart_bench: trial %d: not pinned again within 30 s\n", i + 1);
        break;
      }
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - killed).count());
      Sleep(1500);
    }
  }
  SERVICE_STATUS status{};
  ControlService(service, SERVICE_CONTROL_STOP, &status);
  WaitFor(
      [&] {
        return QueryServiceStatus(service, &status) && status.dwCurrentState == SERVICE_STOPPED;
      },
      15s);
  DeleteService(service);
  EndAll(exe.c_str());
  TerminateProcess(meeting.hProcess, 0);
  if (ms.empty())
    return 1;
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) {
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
  };
  std::printf(
      "guard killed until the meeting window is pinned again, %zu trials: median %.0f ms, p95 %.0f "
      "ms, slowest %.0f ms\n",
      ms.size(), at(0.5), at(0.95), ms.back());
  return 0;
}
