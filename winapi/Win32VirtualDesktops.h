// The virtual desktops through IVirtualDesktopManager.
#pragma once

#include <chrono>
#include <memory>

#include "winapi/BoundedCalls.h"
#include "winapi/VirtualDesktops.h"

namespace winapi {

// The manager is an object of the shell's process, which a child can suspend: every question goes
// to a thread of its own (in a COM apartment of its own), and one that does not come back in time
// goes unanswered, as do the questions after it until it has come back.
class Win32VirtualDesktops final : public VirtualDesktops {
 public:
  Win32VirtualDesktops();
  ~Win32VirtualDesktops() override;

  bool Available() override;
  std::optional<bool> IsWindowOnCurrentVirtualDesktop(Hwnd hwnd) override;
  std::optional<DesktopId> GetWindowDesktopId(Hwnd hwnd) override;
  bool MoveWindowToDesktop(Hwnd hwnd, const DesktopId& desktop) override;
  void Reconnect() override;

 private:
  // A shell that answers at all answers well within this; a tick waits no longer for one.
  static constexpr std::chrono::milliseconds kShellAnswerBound{100};

  // The manager and the apartment it was made in: used on the calls' thread only.
  struct Shell;
  std::shared_ptr<Shell> shell_;
  BoundedCalls calls_;
};

}  // namespace winapi
