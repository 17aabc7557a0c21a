#include "support/Tray.h"

#include <string>

#include "support/TestBed.h"
#include "support/Xdotool.h"

namespace testbed {

namespace {

constexpr wchar_t kWineTrayClass[] = L"__winex11_standalone_tray";
constexpr wchar_t kWineTrayIconClass[] = L"__winex11_tray_icon";
constexpr wchar_t kMenuClass[] = L"#32768";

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
  const std::wstring move = L"mousemove " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y);
  // On a busy machine the X server may take the press before the move, and the click would land
  // where the pointer was: the press waits until the pointer is there (and moves it there again).
  if (!RunXdotool(move))
    return false;
  WaitForPointerAt(at);
  return RunXdotool(move + L" click " + std::to_wstring(button));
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

HWND OpenTrayMenu(DWORD processId) {
  HWND menu = nullptr;
  for (int attempt = 0; attempt < 3 && menu == nullptr; ++attempt) {
    RaiseWineTray();
    const std::vector<HWND> icons = WineTrayIcons();
    if (icons.size() != 1 || !XdotoolClick(Centre(icons[0]), kRightButton))
      return nullptr;
    WaitUntil([&] { return (menu = MenuWindowOf(processId)) != nullptr; }, std::chrono::seconds(3));
  }
  return menu;
}

HWND CoveringDuring(HWND window, std::chrono::milliseconds duration) {
  const POINT centre = Centre(window);
  HWND covering = nullptr;
  WaitUntil(
      [&] {
        HWND at = WindowFromPoint(centre);
        if (at != window && covering == nullptr)
          covering = at;
        return false;
      },
      duration);
  return covering;
}

}  // namespace testbed
