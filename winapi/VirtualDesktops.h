// Windows' virtual desktops as the documented desktop manager shows them: whether a window is on
// the desktop in view, which desktop a window is on, and moving the program's own windows there.
// Behind an interface so that what the guard does with them is host-tested.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "winapi/Handle.h"

namespace winapi {

// A desktop's GUID, as bytes: the logic only compares and passes it on.
using DesktopId = std::array<std::uint8_t, 16>;

class VirtualDesktops {
 public:
  virtual ~VirtualDesktops() = default;

  // False where the desktop manager cannot be had (before Windows 10; Wine): then nothing else
  // here answers.
  virtual bool Available() = 0;
  // Empty when the manager cannot tell, for instance for a window that is gone.
  virtual std::optional<bool> IsWindowOnCurrentVirtualDesktop(Hwnd hwnd) = 0;
  virtual std::optional<DesktopId> GetWindowDesktopId(Hwnd hwnd) = 0;
  // Only the calling program's own windows can be moved.
  virtual bool MoveWindowToDesktop(Hwnd hwnd, const DesktopId& desktop) = 0;
  // The manager lives in the shell's process: after the shell restarted (a child may end
  // explorer), the one held is dead and a new one must be had.
  virtual void Reconnect() = 0;
};

}  // namespace winapi
