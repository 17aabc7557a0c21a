#include "guardian/CoverLayout.h"

#include <algorithm>

namespace guardian {

namespace {

bool IsPrimary(const winapi::Rect& monitor) {
  return monitor.left <= 0 && 0 < monitor.right && monitor.top <= 0 && 0 < monitor.bottom;
}

}  // namespace

bool MonitorOverlappedMost(const winapi::MonitorList& monitors, const winapi::Rect& window,
                           winapi::Rect& monitor) {
  long long most = 0;
  for (const winapi::Rect& m : monitors) {
    const long long width = std::min(window.right, m.right) - std::max(window.left, m.left);
    const long long height = std::min(window.bottom, m.bottom) - std::max(window.top, m.top);
    if (width > 0 && height > 0 && width * height > most) {
      most = width * height;
      monitor = m;
    }
  }
  return most > 0;
}

winapi::MonitorList CoverLayout(const winapi::MonitorList& monitors,
                                const winapi::Rect* meetingMonitor) {
  winapi::MonitorList covers;
  if (meetingMonitor == nullptr || monitors.size() < 2)
    return covers;
  for (const winapi::Rect& monitor : monitors) {
    if (!(monitor == *meetingMonitor))
      covers.Add(monitor);
  }
  return covers;
}

winapi::Rect WithoutTaskbar(const winapi::Rect& monitor, const winapi::Rect& taskbar) {
  // The part of the taskbar on this monitor: an auto-hidden one reaches past its edge.
  const winapi::Rect on{std::max(monitor.left, taskbar.left), std::max(monitor.top, taskbar.top),
                        std::min(monitor.right, taskbar.right),
                        std::min(monitor.bottom, taskbar.bottom)};
  if (on.left >= on.right || on.top >= on.bottom)
    return monitor;
  winapi::Rect free = monitor;
  const bool fullWidth = on.left == monitor.left && on.right == monitor.right;
  const bool fullHeight = on.top == monitor.top && on.bottom == monitor.bottom;
  if (fullWidth && on.top == monitor.top)
    free.top = on.bottom;
  else if (fullWidth && on.bottom == monitor.bottom)
    free.bottom = on.top;
  else if (fullHeight && on.left == monitor.left)
    free.left = on.right;
  else if (fullHeight && on.right == monitor.right)
    free.right = on.left;
  // A taskbar over the whole monitor leaves nothing to lock: the monitor is covered instead.
  if (free.left >= free.right || free.top >= free.bottom)
    return monitor;
  return free;
}

winapi::MonitorList LockLayout(const winapi::MonitorList& monitors, const winapi::Rect* taskbar) {
  const auto primary = std::find_if(monitors.begin(), monitors.end(), IsPrimary);
  winapi::MonitorList covers;
  auto add = [&](const winapi::Rect& monitor) {
    covers.Add(taskbar != nullptr ? WithoutTaskbar(monitor, *taskbar) : monitor);
  };
  if (primary != monitors.end())
    add(*primary);
  for (const winapi::Rect* m = monitors.begin(); m != monitors.end(); ++m) {
    if (m != primary)
      add(*m);
  }
  return covers;
}

}  // namespace guardian
