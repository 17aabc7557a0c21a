// Which screens the guard covers: every monitor but the one that holds the meeting window, so that
// a second screen is no way around the lock.
#pragma once

#include "winapi/WindowManager.h"

namespace guardian {

// The rectangles that need a cover. None with fewer than two monitors, and none when there is no
// meeting window (meetingMonitor null): then there is nothing to keep the child at.
winapi::MonitorList CoverLayout(const winapi::MonitorList& monitors,
                                const winapi::Rect* meetingMonitor);

}  // namespace guardian
