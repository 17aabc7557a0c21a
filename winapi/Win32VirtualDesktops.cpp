// The desktop manager is declared only for programs that require Windows 10. This one still
// starts on Windows 7: there the class is simply not registered.
#define NTDDI_VERSION 0x0A000000  // NTDDI_WIN10
#include <windows.h>
#include <shobjidl.h>

#include "winapi/Win32VirtualDesktops.h"

#include <cstring>

namespace winapi {

namespace {

static_assert(sizeof(GUID) == sizeof(DesktopId));

DesktopId ToDesktopId(const GUID& guid) {
  DesktopId id{};
  std::memcpy(id.data(), &guid, id.size());
  return id;
}

GUID ToGuid(const DesktopId& id) {
  GUID guid{};
  std::memcpy(&guid, id.data(), id.size());
  return guid;
}

}  // namespace

Win32VirtualDesktops::Win32VirtualDesktops() {
  // Windows before 10 and Wine have no such class: the manager stays empty and the program
  // guards as if there were one desktop, which there then is.
  if (FAILED(CoCreateInstance(CLSID_VirtualDesktopManager, nullptr, CLSCTX_ALL,
                              IID_PPV_ARGS(manager_.put())))) {
    manager_.reset();
  }
}

Win32VirtualDesktops::~Win32VirtualDesktops() = default;

std::optional<bool> Win32VirtualDesktops::IsWindowOnCurrentVirtualDesktop(Hwnd hwnd) {
  if (!manager_)
    return std::nullopt;
  BOOL onCurrent = FALSE;
  if (FAILED(manager_->IsWindowOnCurrentVirtualDesktop(hwnd, &onCurrent)))
    return std::nullopt;
  return onCurrent != FALSE;
}

std::optional<DesktopId> Win32VirtualDesktops::GetWindowDesktopId(Hwnd hwnd) {
  if (!manager_)
    return std::nullopt;
  GUID desktop{};
  // Windows that belong to no desktop of their own (the taskbar, the desktop) answer GUID_NULL.
  if (FAILED(manager_->GetWindowDesktopId(hwnd, &desktop)) || desktop == GUID_NULL)
    return std::nullopt;
  return ToDesktopId(desktop);
}

bool Win32VirtualDesktops::MoveWindowToDesktop(Hwnd hwnd, const DesktopId& desktop) {
  return manager_ && SUCCEEDED(manager_->MoveWindowToDesktop(hwnd, ToGuid(desktop)));
}

}  // namespace winapi
