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

// What COM answers for a proxy whose server process has ended or cannot be reached.
bool ServerGone(HRESULT result) {
  return result == RPC_E_DISCONNECTED || result == CO_E_OBJNOTCONNECTED ||
         result == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) ||
         result == HRESULT_FROM_WIN32(RPC_S_CALL_FAILED);
}

}  // namespace

Win32VirtualDesktops::Win32VirtualDesktops() {
  Reconnect();
}

void Win32VirtualDesktops::Reconnect() {
  // Windows before 10 and Wine have no such class: the manager stays empty and the program
  // guards as if there were one desktop, which there then is.
  if (FAILED(CoCreateInstance(CLSID_VirtualDesktopManager, nullptr, CLSCTX_ALL,
                              IID_PPV_ARGS(manager_.put())))) {
    manager_.reset();
  }
}

template <typename Call>
HRESULT Win32VirtualDesktops::Ask(Call call) {
  if (!manager_)
    return E_NOINTERFACE;
  HRESULT result = call(*manager_.get());
  if (ServerGone(result)) {
    Reconnect();
    if (manager_)
      result = call(*manager_.get());
  }
  return result;
}

Win32VirtualDesktops::~Win32VirtualDesktops() = default;

std::optional<bool> Win32VirtualDesktops::IsWindowOnCurrentVirtualDesktop(Hwnd hwnd) {
  BOOL onCurrent = FALSE;
  if (FAILED(Ask([&](IVirtualDesktopManager& m) {
        return m.IsWindowOnCurrentVirtualDesktop(hwnd, &onCurrent);
      }))) {
    return std::nullopt;
  }
  return onCurrent != FALSE;
}

std::optional<DesktopId> Win32VirtualDesktops::GetWindowDesktopId(Hwnd hwnd) {
  GUID desktop{};
  // Windows that belong to no desktop of their own (the taskbar, the desktop) answer GUID_NULL.
  if (FAILED(
          Ask([&](IVirtualDesktopManager& m) { return m.GetWindowDesktopId(hwnd, &desktop); })) ||
      desktop == GUID_NULL) {
    return std::nullopt;
  }
  return ToDesktopId(desktop);
}

bool Win32VirtualDesktops::MoveWindowToDesktop(Hwnd hwnd, const DesktopId& desktop) {
  const GUID id = ToGuid(desktop);
  return SUCCEEDED(Ask([&](IVirtualDesktopManager& m) { return m.MoveWindowToDesktop(hwnd, id); }));
}

}  // namespace winapi
