// The virtual desktops through IVirtualDesktopManager.
#pragma once

#include "winapi/ComOwners.h"
#include "winapi/VirtualDesktops.h"

// Declared by <shobjidl.h> only for programs that require Windows 10; the .cpp asks for it.
struct IVirtualDesktopManager;

namespace winapi {

// Made on a thread with a ComApartment, and used on that thread only.
class Win32VirtualDesktops final : public VirtualDesktops {
 public:
  Win32VirtualDesktops();
  ~Win32VirtualDesktops() override;

  bool Available() override { return static_cast<bool>(manager_); }
  std::optional<bool> IsWindowOnCurrentVirtualDesktop(Hwnd hwnd) override;
  std::optional<DesktopId> GetWindowDesktopId(Hwnd hwnd) override;
  bool MoveWindowToDesktop(Hwnd hwnd, const DesktopId& desktop) override;
  void Reconnect() override;

 private:
  // Runs the call on the manager; when the shell's process behind it has gone, once more on a
  // new one.
  template <typename Call>
  HRESULT Ask(Call call);

  ComPtr<IVirtualDesktopManager> manager_;
};

}  // namespace winapi
