// Plays Windows Task Manager: a window of class "TaskManagerWindow" that comes to the front when
// started. (Wine's own taskmgr.exe is a dialog of another class, so it would not be recognised.)
//   --announce   raise the event Windows raises whenever it comes to the front, which Wine does not
//   --class NAME another window class: any other program's window
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

bool announce = false;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && announce)
    NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, hwnd, OBJID_WINDOW, CHILDID_SELF);
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  std::wstring className = L"TaskManagerWindow";
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; i < argc; ++i) {
    if (wcscmp(argv[i], L"--announce") == 0)
      announce = true;
    if (wcscmp(argv[i], L"--class") == 0 && i + 1 < argc)
      className = argv[++i];
  }
  LocalFree(argv);

  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = className.c_str();
  RegisterClassW(&wc);
  HWND main = CreateWindowExW(0, wc.lpszClassName, L"任务管理器", WS_OVERLAPPEDWINDOW, 300, 200,
                              480, 360, nullptr, nullptr, instance, nullptr);
  ShowWindow(main, SW_SHOWNORMAL);
  SetForegroundWindow(main);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
