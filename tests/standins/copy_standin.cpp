// Plays a running copy of the program that has stopped answering: a message-only window of the
// running copies' class, whose program hangs in the first request it is sent and never answers.
// The tests run it under the program's own file name, so that it is asked.
#include <windows.h>

#include "winapi/CopyChannel.h"

namespace {

// Far beyond the asking side's time limit.
constexpr DWORD kHang = INFINITE;

UINT requestMessage = 0;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == requestMessage)
    Sleep(kHang);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  requestMessage = RegisterWindowMessageW(winapi::kCopyMessageName);
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = winapi::kCopyWindowClass;
  RegisterClassW(&wc);
  if (CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                      nullptr) == nullptr) {
    return 1;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
