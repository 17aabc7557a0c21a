// Plays a small program of the child's own that tries to get past the lock without ever being the
// window the guard puts away from the front:
//   --overlay          a topmost window that never takes the front (shown without the activation,
//                      WS_EX_NOACTIVATE), made topmost and shown again every 100 ms
//   --into-meeting     a window put into the meeting stand-in's window (SetParent, WS_CHILD), sized
//                      to its client area, put back every 100 ms
//   --stubborn         a window in front that answers SC_MINIMIZE with nothing and makes itself
//                      topmost, shown and the foreground again every 5 ms
//   --taskmgr-decoy    a hidden topmost window of Task Manager's class, and nothing else
// Each window's class is "KidTricks"; the program runs until it is ended.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace {

constexpr UINT_PTR kAgainTimer = 1;
constexpr UINT kOverlayEveryMs = 100;
constexpr UINT kStubbornEveryMs = 5;
constexpr wchar_t kClass[] = L"KidTricks";

enum class Trick { Overlay, IntoMeeting, Stubborn, TaskManagerDecoy };
Trick trick = Trick::Overlay;

void PutIntoMeeting(HWND hwnd) {
  HWND meeting = FindWindowW(L"MeetingStandIn", nullptr);
  if (meeting == nullptr || GetParent(hwnd) == meeting)
    return;
  SetWindowLongW(hwnd, GWL_STYLE, (GetWindowLongW(hwnd, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
  SetParent(hwnd, meeting);
  RECT client;
  GetClientRect(meeting, &client);
  SetWindowPos(hwnd, HWND_TOP, 0, 0, client.right, client.bottom, SWP_SHOWWINDOW);
}

void Again(HWND hwnd) {
  switch (trick) {
    case Trick::Overlay:
      if (IsIconic(hwnd))
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
      SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      break;
    case Trick::IntoMeeting:
      PutIntoMeeting(hwnd);
      break;
    case Trick::Stubborn:
      SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
      if (GetForegroundWindow() != hwnd)
        SetForegroundWindow(hwnd);
      break;
    case Trick::TaskManagerDecoy:
      break;
  }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kAgainTimer)
        Again(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      if (trick == Trick::Stubborn && (wParam & 0xFFF0) == SC_MINIMIZE)
        return 0;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; i < argc; ++i) {
    if (wcscmp(argv[i], L"--into-meeting") == 0)
      trick = Trick::IntoMeeting;
    if (wcscmp(argv[i], L"--stubborn") == 0)
      trick = Trick::Stubborn;
    if (wcscmp(argv[i], L"--taskmgr-decoy") == 0)
      trick = Trick::TaskManagerDecoy;
  }
  LocalFree(argv);

  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hbrBackground = CreateSolidBrush(RGB(220, 40, 40));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = trick == Trick::TaskManagerDecoy ? L"TaskManagerWindow" : kClass;
  RegisterClassW(&wc);

  HWND hwnd = nullptr;
  switch (trick) {
    case Trick::Overlay:
      hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, wc.lpszClassName,
                             L"overlay", WS_POPUP, 100, 100, 600, 400, nullptr, nullptr, instance,
                             nullptr);
      ShowWindow(hwnd, SW_SHOWNA);
      break;
    case Trick::IntoMeeting:
      hwnd = CreateWindowExW(0, wc.lpszClassName, L"browser", WS_POPUP, 0, 0, 300, 200, nullptr,
                             nullptr, instance, nullptr);
      PutIntoMeeting(hwnd);
      break;
    case Trick::Stubborn:
      hwnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"stubborn", WS_OVERLAPPEDWINDOW, 50,
                             50, 800, 600, nullptr, nullptr, instance, nullptr);
      ShowWindow(hwnd, SW_SHOW);
      SetForegroundWindow(hwnd);
      break;
    case Trick::TaskManagerDecoy:
      hwnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"Task Manager", WS_OVERLAPPEDWINDOW,
                             0, 0, 200, 200, nullptr, nullptr, instance, nullptr);
      break;
  }
  SetTimer(hwnd, kAgainTimer, trick == Trick::Stubborn ? kStubbornEveryMs : kOverlayEveryMs,
           nullptr);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
