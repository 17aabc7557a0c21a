// Which desktop of the window station takes the keyboard and the mouse, and switching back to the
// guard's own. Another desktop (CreateDesktop, then SwitchDesktop, which any interactive user may
// do) leaves the guard, its keyboard hook and its rules on theirs, out of the child's sight.
// Behind an interface so that what the guard does about it is host-tested: Wine never switches.
#pragma once

#include <optional>
#include <string>

namespace winapi {

class InputDesktop {
 public:
  virtual ~InputDesktop() = default;

  // The input desktop's name; nothing when it cannot be opened, which is what a process that is
  // not SYSTEM gets for the secure desktop (Ctrl+Alt+Del, UAC). Throws Win32Error when it was
  // opened but its name cannot be read.
  virtual std::optional<std::wstring> InputDesktopName() = 0;
  // The name of the calling thread's desktop, the one the guard works on. Throws Win32Error.
  virtual std::wstring OwnDesktopName() = 0;
  // Makes the calling thread's desktop the input desktop. Throws Win32Error when refused.
  virtual void SwitchToOwnDesktop() = 0;
};

}  // namespace winapi
