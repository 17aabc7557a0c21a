/*
 * Starts and ends real processes, finds and measures their windows, and writes the registry values
 * the program reads. Linking it also registers a googletest environment before main runs, so the
 * cleanup of leftovers needs no call from a test. The waiting functions come in two kinds:
 * WaitUntil runs on Pump and keeps this thread's windows alive, while Poll only sleeps. The
 * registry functions share one key and one view for the protected store, so what StoreValue writes
 * is what GetStoredValue reads.
 */
#include "support/TestBed.h"

#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <vector>

#include "support/Leftovers.h"

namespace testbed {

namespace {

// Every test program that uses the test bed starts without what an earlier test left running.
testing::Environment* const kLeftoversEnded =
    testing::AddGlobalTestEnvironment(NewLeftoversEnded());

}  // namespace

// Cuts at the last separator and leaves none at the end: C:\t\bin\a.exe gives C:\t\bin.
std::wstring BinDir() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, n);
  return dir.substr(0, dir.find_last_of(L"\\/"));
}

Process::Process(const std::wstring& exe, const std::wstring& args) : Process(exe, args, nullptr) {}

Process::Process(const std::wstring& exe, const std::wstring& args,
                 const std::function<void(DWORD processId)>& beforeItRuns) {
  // Quoted, so that a path with spaces stays one argument.
  std::wstring command = L"\"" + exe + L"\"";
  if (!args.empty())
    command += L" " + args;
  // CreateProcessW may write into its command line, so it gets a mutable, terminated copy.
  std::vector<wchar_t> buffer(command.begin(), command.end());
  buffer.push_back(L'\0');
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const DWORD flags = beforeItRuns ? CREATE_SUSPENDED : 0;
  if (CreateProcessW(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                     &si, &pi)) {
    // The callback must return before the main thread is resumed; until then the new process has
    // run none of its own code.
    if (beforeItRuns) {
      beforeItRuns(pi.dwProcessId);
      ResumeThread(pi.hThread);
    }
    CloseHandle(pi.hThread);
    // Reached only on success: after a failed start process_ stays empty, which Started, Running
    // and WaitForExit rely on.
    process_.reset(pi.hProcess);
    id_ = pi.dwProcessId;
    // Gives the program the time to create its windows before the test looks for them.
    WaitForInputIdle(pi.hProcess, 5000);
  }
}

Process::~Process() {
  Kill();
}

bool Process::Running() const {
  return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

// STILL_ACTIVE also comes back for a process that never started, so a caller that must tell the
// two apart asks Started first.
DWORD Process::WaitForExit(std::chrono::milliseconds timeout) {
  if (!process_)
    return STILL_ACTIVE;
  if (WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return STILL_ACTIVE;
  }
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

namespace {

// Returns TRUE in every case, because the process may own several top-level windows and any of
// them may hold the icon. For a window without one, the deletion just fails.
BOOL CALLBACK RemoveTrayIcon(HWND hwnd, LPARAM processId) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == static_cast<DWORD>(processId)) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = hwnd;
    data.uID = kProgramTrayIconId;
    Shell_NotifyIconW(NIM_DELETE, &data);
  }
  return TRUE;
}

}  // namespace

void Process::Kill() {
  if (Running()) {
    // A killed program leaves its tray icon behind until the shell notices (on Windows, when the
    // pointer passes over it), which would confuse the next test's tray clicks.
    EnumWindows(&RemoveTrayIcon, static_cast<LPARAM>(id_));
    // Comes after the icon's removal, since the windows that identify the icon vanish with the
    // process. Termination is asynchronous, hence the wait.
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), 5000);
  }
}

// The condition is tested before the clock, so a timeout of 0 still gets one test, and a last one
// follows the final pump. The wait can overrun the timeout by about one step.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (condition())
      return true;
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    Pump(step);
  }
}

bool Poll(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    Sleep(20);
  }
  return true;
}

// The body runs at least once, so a duration of 0 still empties the queue.
void Pump(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Sleeps until new input arrives, but 10 ms at most, so that the deadline is looked at even
    // when no message comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (std::chrono::steady_clock::now() < deadline);
}

namespace {
// Carried through EnumWindows as its LPARAM; found stays null when no window matches.
struct FindArgs {
  DWORD processId;
  const wchar_t* className;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param) {
  auto* args = reinterpret_cast<FindArgs*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != args->processId)
    return TRUE;
  if (args->className != nullptr) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    if (lstrcmpiW(name, args->className) != 0)
      return TRUE;
  }
  args->found = hwnd;
  // Ends the enumeration at the first match. EnumWindows then returns FALSE as it does on failure,
  // so the caller goes by found instead.
  return FALSE;
}
}  // namespace

HWND FindProcessWindow(DWORD processId, const wchar_t* className) {
  FindArgs args{processId, className, nullptr};
  EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&args));
  return args.found;
}

// On a 1024 by 768 desktop the bottom edge must reach 668: a full-width window from the top edge
// to 700 passes, one ending at 660 does not.
bool CoversScreen(HWND hwnd) {
  RECT desktop{}, window{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  if (!GetWindowRect(hwnd, &window))
    return false;
  return window.left <= desktop.left && window.top <= desktop.top &&
         window.right >= desktop.right && window.bottom >= desktop.bottom - 100;
}

bool IsTopmost(HWND hwnd) {
  return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// Creates the key when it is missing. The explicit view keeps a 32-bit test from being redirected
// to the 32-bit branch of the registry. For string types, bytes must include the terminating null.
bool StoreValue(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
  winapi::UniqueHkey key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProtectedKey, 0, nullptr, 0,
                      KEY_SET_VALUE | kProtectedView, nullptr, key.put(),
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), bytes) ==
         ERROR_SUCCESS;
}

bool SetPolicyValue(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
  winapi::UniqueHkey key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPolicyKey, 0, nullptr, 0, KEY_SET_VALUE | kProtectedView,
                      nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), bytes) ==
         ERROR_SUCCESS;
}

// Opens the key without creating it, so a missing key gives false, just as a missing value does.
bool RemovePolicyValue(const wchar_t* name) {
  winapi::UniqueHkey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPolicyKey, 0, KEY_SET_VALUE | kProtectedView, key.put()) !=
      ERROR_SUCCESS) {
    return false;
  }
  return RegDeleteValueW(key.get(), name) == ERROR_SUCCESS;
}

// REG_MULTI_SZ ends each string with a null and the list with one more: "a" and "bc" become 6
// characters, 12 bytes. An empty string among the lines would read as the end of the list. The
// lead time is not written when storing the lines fails.
bool StoreTimetable(const std::vector<std::wstring>& lines, DWORD leadMinutes) {
  std::wstring data;
  for (const std::wstring& line : lines)
    data += line + L'\0';
  data += L'\0';
  return StoreValue(L"timetable", REG_MULTI_SZ, data.data(),
                    static_cast<DWORD>(data.size() * sizeof(wchar_t))) &&
         StoreValue(L"leadMinutes", REG_DWORD, &leadMinutes, sizeof leadMinutes);
}

void StoreDigest(const wchar_t* digest) {
  // Counts the terminating null: a digest of 32 characters takes 66 bytes.
  const DWORD bytes = static_cast<DWORD>((lstrlenW(digest) + 1) * sizeof(wchar_t));
  StoreValue(L"password", REG_SZ, digest, bytes);
}

// Opens the key itself in order to choose the view, then reads relative to it. On entry bytes
// holds the buffer's size, afterwards the size of the data.
LSTATUS GetStoredValue(const wchar_t* name, DWORD flags, void* data, DWORD* bytes) {
  winapi::UniqueHkey key;
  const LSTATUS opened =
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProtectedKey, 0, KEY_READ | kProtectedView, key.put());
  if (opened != ERROR_SUCCESS)
    return opened;
  return RegGetValueW(key.get(), nullptr, name, flags, nullptr, data, bytes);
}

std::wstring StoredPassword() {
  wchar_t data[256] = {};
  DWORD bytes = sizeof data;
  // A value of another type, or one too long for the buffer, also reads as empty.
  if (GetStoredValue(L"password", RRF_RT_REG_SZ, data, &bytes) != ERROR_SUCCESS)
    return L"";
  return data;
}

void StorePerUserDigest(const wchar_t* digest) {
  const DWORD bytes = static_cast<DWORD>((lstrlenW(digest) + 1) * sizeof(wchar_t));
  // Creates the per-user key when it is missing.
  RegSetKeyValueW(HKEY_CURRENT_USER, kPerUserKey, L"password", REG_SZ, digest, bytes);
}

void StoreLockWithoutMeeting(bool lock) {
  const DWORD value = lock ? 1 : 0;
  StoreValue(L"lockWithoutMeeting", REG_DWORD, &value, sizeof value);
}

// The id was recorded when the process started; that parent may have ended since.
DWORD ParentProcessId(DWORD processId) {
  const HANDLE raw = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (raw == INVALID_HANDLE_VALUE)
    return 0;
  winapi::UniqueHandle snapshot(raw);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == processId)
      return entry.th32ParentProcessID;
  }
  return 0;
}

// Does not wait: the process may still exist for a moment after the return.
void EndProcess(DWORD processId) {
  winapi::UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, processId));
  if (process)
    TerminateProcess(process.get(), 0);
}

void ClearSettings() {
  winapi::UniqueHkey software;
  // The parent is opened in the 64-bit view because RegDeleteTreeW has no parameter for one. The
  // deletions' results are ignored, as the keys may not exist.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_ALL_ACCESS | kProtectedView,
                    software.put()) == ERROR_SUCCESS) {
    RegDeleteTreeW(software.get(), L"StudyFence");
    RegDeleteKeyExW(software.get(), L"StudyFence", kProtectedView, 0);
  }
  winapi::UniqueHkey policies;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Policies", 0, KEY_ALL_ACCESS | kProtectedView,
                    policies.put()) == ERROR_SUCCESS) {
    RegDeleteTreeW(policies.get(), L"StudyFence");
    RegDeleteKeyExW(policies.get(), L"StudyFence", kProtectedView, 0);
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, kPerUserKey);
}

// Gives up silently after 50 polls of 20 ms, so the caller goes on either way. One pixel of
// difference on each axis counts as arrived.
void WaitForPointerAt(POINT target) {
  constexpr int kPolls = 50;
  constexpr DWORD kPollMs = 20;
  for (int i = 0; i < kPolls; ++i) {
    POINT at{};
    GetCursorPos(&at);
    if (std::abs(at.x - target.x) <= 1 && std::abs(at.y - target.y) <= 1)
      return;
    Sleep(kPollMs);
  }
}

}  // namespace testbed
