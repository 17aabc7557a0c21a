#include "guardian/CoverLayout.h"

namespace guardian {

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

}  // namespace guardian
