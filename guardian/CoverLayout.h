// Which screens the guard covers: every monitor but the one that holds the meeting window, so that
// a second screen is no way around the lock; or, while it locks the screens, every monitor but
// the taskbar, so that the tray icon stays reachable.
#pragma once

#include "winapi/WindowManager.h"

namespace guardian {

// The monitor the window overlaps most, as the system picks a window's monitor; false when it
// overlaps none (the system then picks the nearest, or a minimised window's own).
bool MonitorOverlappedMost(const winapi::MonitorList& monitors, const winapi::Rect& window,
                           winapi::Rect& monitor);

// The rectangles that need a cover. None with fewer than two monitors, and none when there is no
// meeting window (meetingMonitor null): then there is nothing to keep the child at.
winapi::MonitorList CoverLayout(const winapi::MonitorList& monitors,
                                const winapi::Rect* meetingMonitor);

// Every monitor, the primary one (the one at the origin) first. The taskbar's rectangle (null:
// none shown) is left out of the monitor it lies on when it runs along one of its edges.
winapi::MonitorList LockLayout(const winapi::MonitorList& monitors, const winapi::Rect* taskbar);

// The monitor without the taskbar when it spans one of the monitor's edges; otherwise the whole
// monitor, as for an empty or floating taskbar, which the covers then leave above them.
winapi::Rect WithoutTaskbar(const winapi::Rect& monitor, const winapi::Rect& taskbar);

}  // namespace guardian
