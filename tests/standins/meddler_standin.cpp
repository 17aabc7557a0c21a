// Plays a child's program that meddles with the meeting stand-in's window (class
// "MeetingStandIn") from outside, as a script would:
//   --hide        hides the window
//   --suspend     then suspends every thread of the meeting stand-in's process, which stays so
//                 after this program ends; with --hide, until the window is hidden and suspended
//                 (the guard may show it again before the suspension)
//   --colour-key  makes the window layered with its own background colour as the colour key, so
//                 that the desktop shows through it
// Exit code 0 when every step asked for was done, 1 without the window, 2 when a step failed.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cwchar>

namespace {

constexpr int kDone = 0;
constexpr int kNoWindow = 1;
constexpr int kStepFailed = 2;
// The meeting stand-in's background.
constexpr COLORREF kStandInBackground = RGB(40, 120, 200);
constexpr int kSuspendAttempts = 20;
// How long its program may take to begin hiding the window.
constexpr ULONGLONG kHideBeginsWithinMs = 5000;

// Every thread of the process, suspended or resumed once more.
bool ForEachThread(DWORD processId, bool suspend) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE)
    return false;
  int suspended = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != processId)
      continue;
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
    if (thread == nullptr)
      continue;
    if ((suspend ? SuspendThread(thread) : ResumeThread(thread)) != static_cast<DWORD>(-1))
      ++suspended;
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return suspended > 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  bool hide = false;
  bool suspend = false;
  bool colourKey = false;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; i < argc; ++i) {
    hide = hide || wcscmp(argv[i], L"--hide") == 0;
    suspend = suspend || wcscmp(argv[i], L"--suspend") == 0;
    colourKey = colourKey || wcscmp(argv[i], L"--colour-key") == 0;
  }
  LocalFree(argv);

  HWND window = FindWindowW(L"MeetingStandIn", nullptr);
  if (window == nullptr)
    return kNoWindow;
  if (hide && !suspend)
    ShowWindow(window, SW_HIDE);
  if (colourKey) {
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    if (!SetLayeredWindowAttributes(window, kStandInBackground, 0, LWA_COLORKEY))
      return kStepFailed;
  }
  if (suspend) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    for (int attempt = 0; attempt < kSuspendAttempts; ++attempt) {
      // Suspended as soon as its program has begun to hide it, before the guard's request to
      // show it again can be handled: waiting for the hide to finish (which Wine without a window
      // manager takes up to 2 s for) would lose that race.
      if (hide) {
        ShowWindowAsync(window, SW_HIDE);
        const ULONGLONG deadline = GetTickCount64() + kHideBeginsWithinMs;
        while (IsWindowVisible(window) && GetTickCount64() < deadline)
          Sleep(0);
      }
      if (!ForEachThread(processId, true))
        return kStepFailed;
      if (!hide || !IsWindowVisible(window))
        return kDone;
      ForEachThread(processId, false);
    }
    return kStepFailed;
  }
  return kDone;
}
