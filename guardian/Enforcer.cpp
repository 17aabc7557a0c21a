#include "guardian/Enforcer.h"

#include <cwchar>

#include "guardian/CoverLayout.h"

namespace guardian {

using winapi::Hwnd;

void Enforcer::EnforceTick() {
  FindMeetingWindow();
  if (hwndFind == nullptr) {
    Uncover();
    return;
  }

  if (SetupShowing()) {
    // The setup dialog may open on any monitor.
    Uncover();
    wm_.SetWindowPos(hwndFind, winapi::kHwndNoTopmost, 0, 0, 0, 0, kForeignZOrderFlags);
    wm_.SetWindowPos(SetupWindow(), winapi::kHwndTopmost, 0, 0, 0, 0, kZOrderFlags);
    // The prompt, opened from the tray over the setup dialog, disables it: it must stay above,
    // or the parent faces a dead dialog with the prompt hidden behind it.
    if (PromptShowing())
      wm_.SetWindowPos(PromptWindow(), winapi::kHwndTopmost, 0, 0, 0, 0, kZOrderFlags);
    return;
  }

  const bool allowed = IsAllowedForeground();
  if (!allowed) {
    wm_.SetWindowPos(hwndFind, winapi::kHwndTopmost, 0, 0, 0, 0, kForeignZOrderFlags);
  }
  // Independent of the exemption: a minimised meeting window is restored even behind the taskbar.
  if (!IsFullScreen()) {
    wm_.PostMessageW(hwndFind, winapi::kWmSysCommand, winapi::kScMaximize, 0);
  }
  // The exempt windows other than the meeting window are the parent's, and so is the tray menu:
  // the covers stay below them while they are in front. Before the prompt, which goes above.
  PlaceCovers(!allowed || (foreHwnd == hwndFind && !trayMenuOpen));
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
  // The tray menu is in the always-on-top group too: a meeting window raised while it is open
  // would hide it, and the parent would choose blind.
  if (trayMenuOpen)
    return true;
  return std::wcscmp(className, kOverflowClass) == 0;
}

bool Enforcer::IsFullScreen() {
  // The meeting window's own monitor: with one monitor that is the desktop. A closed meeting
  // window has none; the desktop's keeps the requests on it going as before, to no effect.
  winapi::Rect monitor;
  winapi::Rect window;
  if (!wm_.MonitorRectOf(hwndFind, monitor))
    wm_.GetWindowRect(wm_.GetDesktopWindow(), monitor);
  wm_.GetWindowRect(hwndFind, window);

  return window.left <= monitor.left && window.top <= monitor.top &&
         window.right >= monitor.right && window.bottom >= monitor.bottom - kBottomAllowance;
}

void Enforcer::PlaceCovers(bool raise) {
  if (covers_ == nullptr)
    return;
  const winapi::MonitorList monitors = wm_.MonitorRects();
  winapi::Rect meetingMonitor;
  // One monitor needs no cover, and then no question about the meeting window's.
  const bool onMonitor = monitors.size() > 1 && wm_.MonitorRectOf(hwndFind, meetingMonitor);
  const bool raised =
      covers_->Place(CoverLayout(monitors, onMonitor ? &meetingMonitor : nullptr), raise, TrayWnd);
  // A cover spans its whole monitor, the taskbar's too: the taskbar goes back above the covers,
  // so that the tray stays reachable.
  if (raised && TrayWnd != nullptr) {
    wm_.SetWindowPos(TrayWnd, winapi::kHwndTopmost, 0, 0, 0, 0,
                     kForeignZOrderFlags | winapi::kSwpNoActivate);
  }
}

void Enforcer::Uncover() {
  if (covers_ != nullptr)
    covers_->Place({}, false, nullptr);
}

}  // namespace guardian
