#include "support/Tray.h"

#include <string>

namespace testbed {

namespace {

constexpr wchar_t kWineTrayClass[] = L"__winex11_standalone_tray";
constexpr wchar_t kWineTrayIconClass[] = L"__winex11_tray_icon";
constexpr wchar_t kMenuClass[] = L"#32768";
constexpr wchar_t kXdotool[] = L"/usr/bin/xdotool";

BOOL CALLBACK CollectTrayIcon(HWND hwnd, LPARAM param) {
  if (HasClass(hwnd, kWineTrayIconClass) && IsWindowVisible(hwnd)) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  }
  return TRUE;
}

struct MenuSearch {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK MatchMenu(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<MenuSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->processId || !HasClass(hwnd, kMenuClass) || !IsWindowVisible(hwnd))
    return TRUE;
  search->found = hwnd;
  return FALSE;
}

}  // namespace

bool HasClass(HWND hwnd, const wchar_t* className) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return lstrcmpiW(name, className) == 0;
}

void RaiseWineTray() {
  SetWindowPos(FindWindowW(kWineTrayClass, nullptr), HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

std::vector<HWND> WineTrayIcons() {
  std::vector<HWND> icons;
  HWND tray = FindWindowW(kWineTrayClass, nullptr);
  if (tray != nullptr && IsWindowVisible(tray))
    EnumChildWindows(tray, &CollectTrayIcon, reinterpret_cast<LPARAM>(&icons));
  return icons;
}

bool XdotoolClick(POINT at, int button) {
  std::wstring command = std::wstring(kXdotool) + L" mousemove " + std::to_wstring(at.x) + L" " +
                         std::to_wstring(at.y) + L" click " + std::to_wstring(button);
  std::vector<wchar_t> buffer(command.begin(), command.end());
  buffer.push_back(L'\0');
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return false;
  }
  if (pi.hThread != nullptr)
    CloseHandle(pi.hThread);
  if (pi.hProcess != nullptr)
    CloseHandle(pi.hProcess);
  return true;
}

POINT Centre(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

HWND MenuWindowOf(DWORD processId) {
  MenuSearch search{processId, nullptr};
  EnumWindows(&MatchMenu, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace testbed
