// Plays the meeting program: a top-level window titled "腾讯会议" with a "TxGuiFoundation" child.
//   --no-child        the same title without the child (must be left alone)
//   --hang-after MS   stop handling messages after MS milliseconds (a hung meeting program)
//   --minimized       start minimised
//   --title TEXT      another title
//   --never-maximize  ignore maximise requests, so that the guard asks again on every tick
//   --full-screen     a borderless window over the whole primary monitor, not maximised (as the
//                     meeting program's own full-screen mode), so that the guard never asks for a
//                     maximise, which would also activate it
//   --chat            also a second top-level window of class "MeetingStandInChat", as the
//                     meeting program's chat or members list
// It records on its window the flags of the last request to leave the always-on-top group
// ("StandIn.ReleaseFlags", with 0x80000000 set), the number of SC_RESTORE commands received
// ("StandIn.Restores") and the number of SC_MAXIMIZE commands received ("StandIn.Maximizes"):
// while the window is not maximised, every enforcement tick of the guard sends one, so the tests
// can tell when ticks run.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

constexpr UINT_PTR kHangTimer = 1;
// Window properties the tests read: the flags of the last z-order release, and how many restore
// commands arrived.
constexpr wchar_t kReleaseFlagsProp[] = L"StandIn.ReleaseFlags";
constexpr wchar_t kRestoresProp[] = L"StandIn.Restores";
constexpr wchar_t kMaximizesProp[] = L"StandIn.Maximizes";
constexpr UINT kRecorded = 0x80000000;  // set once any release was seen

bool neverMaximize = false;

void Count(HWND hwnd, const wchar_t* prop) {
  const UINT_PTR count = reinterpret_cast<UINT_PTR>(GetPropW(hwnd, prop));
  SetPropW(hwnd, prop, reinterpret_cast<HANDLE>(count + 1));
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kHangTimer) {
        // Never returns: from now on nothing sent to this window is ever handled.
        for (;;)
          Sleep(1000);
      }
      return 0;
    case WM_WINDOWPOSCHANGING: {
      // What the last release from the always-on-top group asked for, for the tests to read: a
      // release must keep the window's size and place.
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (pos->hwndInsertAfter == HWND_NOTOPMOST) {
        SetPropW(hwnd, kReleaseFlagsProp,
                 reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(pos->flags | kRecorded)));
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_RESTORE)
        Count(hwnd, kRestoresProp);
      if ((wParam & 0xFFF0) == SC_MAXIMIZE) {
        Count(hwnd, kMaximizesProp);
        if (neverMaximize)
          return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      DrawTextW(dc, L"腾讯会议 (stand-in meeting window)", -1, &client,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SIZE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  bool withChild = true;
  bool minimized = false;
  bool fullScreen = false;
  bool chat = false;
  int hangAfterMs = -1;
  std::wstring title = L"腾讯会议";
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; i < argc; ++i) {
    if (wcscmp(argv[i], L"--no-child") == 0)
      withChild = false;
    if (wcscmp(argv[i], L"--minimized") == 0)
      minimized = true;
    if (wcscmp(argv[i], L"--hang-after") == 0 && i + 1 < argc)
      hangAfterMs = _wtoi(argv[++i]);
    if (wcscmp(argv[i], L"--title") == 0 && i + 1 < argc)
      title = argv[++i];
    if (wcscmp(argv[i], L"--never-maximize") == 0)
      neverMaximize = true;
    if (wcscmp(argv[i], L"--full-screen") == 0)
      fullScreen = true;
    if (wcscmp(argv[i], L"--chat") == 0)
      chat = true;
  }
  LocalFree(argv);

  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hbrBackground = CreateSolidBrush(RGB(40, 120, 200));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"MeetingStandIn";
  RegisterClassW(&wc);
  HWND main = fullScreen
                  ? CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_POPUP, 0, 0,
                                    GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                    nullptr, nullptr, instance, nullptr)
                  : CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 200,
                                    150, 640, 400, nullptr, nullptr, instance, nullptr);

  if (withChild) {
    WNDCLASSW child{};
    child.lpfnWndProc = DefWindowProcW;
    child.hInstance = instance;
    child.hbrBackground = CreateSolidBrush(RGB(250, 250, 250));
    child.lpszClassName = L"TxGuiFoundation";
    RegisterClassW(&child);
    CreateWindowExW(0, child.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 20, 20, 200, 120, main,
                    nullptr, instance, nullptr);
  }
  ShowWindow(main, minimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
  UpdateWindow(main);
  if (chat) {
    WNDCLASSW chatClass{};
    chatClass.lpfnWndProc = DefWindowProcW;
    chatClass.hInstance = instance;
    chatClass.hbrBackground = CreateSolidBrush(RGB(240, 200, 60));
    chatClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    chatClass.lpszClassName = L"MeetingStandInChat";
    RegisterClassW(&chatClass);
    HWND second = CreateWindowExW(0, chatClass.lpszClassName, L"聊天", WS_OVERLAPPEDWINDOW, 100,
                                  100, 320, 240, nullptr, nullptr, instance, nullptr);
    ShowWindow(second, SW_SHOWNORMAL);
  }
  if (hangAfterMs >= 0)
    SetTimer(main, kHangTimer, hangAfterMs, nullptr);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
