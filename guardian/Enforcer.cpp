#include "guardian/Enforcer.h"

#include <cwchar>

namespace guardian {

using winapi::Hwnd;

void Enforcer::EnforceTick() {
  FindMeetingWindow();
  if (hwndFind == nullptr)
    return;

  if (SetupShowing()) {
    wm_.SetWindowPos(hwndFind, winapi::kHwndNoTopmost, 0, 0, 0, 0, kForeignZOrderFlags);
    wm_.SetWindowPos(SetupWindow(), winapi::kHwndTopmost, 0, 0, 0, 0, kZOrderFlags);
    // The prompt, opened from the tray over the setup dialog, disables it: it must stay above,
    // or the parent faces a dead dialog with the prompt hidden behind it.
    if (PromptShowing())
      wm_.SetWindowPos(PromptWindow(), winapi::kHwndTopmost, 0, 0, 0, 0, kZOrderFlags);
    return;
  }

  if (!IsAllowedForeground()) {
    wm_.SetWindowPos(hwndFind, winapi::kHwndTopmost, 0, 0, 0, 0, kForeignZOrderFlags);
  }
  // Independent of the exemption: a minimised meeting window is restored even behind the taskbar.
  if (!IsFullScreen()) {
    wm_.PostMessageW(hwndFind, winapi::kWmSysCommand, winapi::kScMaximize, 0);
  }
  if (PromptShowing()) {
    wm_.SetWindowPos(PromptWindow(), winapi::kHwndTopmost, 0, 0, 0, 0, kZOrderFlags);
  }
}

void Enforcer::FindMeetingWindow() {
  MinimizeTaskManager();

  Hwnd candidate = wm_.FindWindowW(nullptr, kMeetingTitle);
  while (candidate != nullptr) {
    if (wm_.FindWindowExW(candidate, nullptr, kMeetingChildClass, nullptr) != nullptr) {
      hwndFind = candidate;
      return;
    }
    candidate = wm_.FindWindowExW(nullptr, candidate, nullptr, kMeetingTitle);
  }
  // No match: the last meeting window found stays; calls on a closed window have no effect.
}

bool Enforcer::MinimizeTaskManager() {
  taskHwnd = wm_.FindWindowW(kTaskManagerClass, nullptr);
  foreHwnd = wm_.GetForegroundWindow();
  if (taskHwnd != nullptr && taskHwnd == foreHwnd) {
    wm_.PostMessageW(taskHwnd, winapi::kWmSysCommand, winapi::kScMinimize, 0);
    return true;
  }
  return false;
}

void Enforcer::FindTrayWnd() {
  TrayWnd = wm_.FindWindowW(kTaskbarClass, nullptr);
}

void Enforcer::RefreshTrayWnd() {
  if (TrayWnd == nullptr || !wm_.IsWindow(TrayWnd))
    FindTrayWnd();
}

bool Enforcer::IsAllowedForeground() {
  RefreshTrayWnd();
  foreHwnd = wm_.GetForegroundWindow();
  wchar_t className[winapi::kClassNameMax + 1] = {};
  wm_.GetClassNameW(foreHwnd, className, winapi::kClassNameMax);

  if (foreHwnd == hwndFind)
    return true;
  if (foreHwnd == PromptWindow())
    return true;
  if (foreHwnd == SetupWindow())
    return true;
  if (foreHwnd == TrayWnd)
    return true;
  return std::wcscmp(className, kOverflowClass) == 0;
}

bool Enforcer::IsFullScreen() {
  winapi::Rect desktop;
  winapi::Rect window;
  wm_.GetWindowRect(wm_.GetDesktopWindow(), desktop);
  wm_.GetWindowRect(hwndFind, window);

  return window.left <= desktop.left && window.top <= desktop.top &&
         window.right >= desktop.right && window.bottom >= desktop.bottom - kBottomAllowance;
}

}  // namespace guardian
