// The desktop manager is declared only for programs that require Windows 10. This one still
// starts on Windows 7: there the class is simply not registered.
#define NTDDI_VERSION 0x0A000000  // NTDDI_WIN10
#include <windows.h>
#include <shobjidl.h>

#include "winapi/Win32VirtualDesktops.h"

#include <atomic>
#include <cstring>

#include "winapi/ComOwners.h"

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

struct Win32VirtualDesktops::Shell {
  // A thread of its own that pumps no messages: the multi-threaded apartment.
  void Enter() { com = CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
  void Leave() {
    manager.reset();
    available = false;
    // Every successful initialisation, S_FALSE included, is balanced by one uninitialisation.
    if (SUCCEEDED(com))
      CoUninitialize();
  }

  void Reconnect() {
    // Windows before 10 and Wine have no such class: the manager stays empty and the program
    // guards as if there were one desktop, which there then is.
    if (FAILED(CoCreateInstance(CLSID_VirtualDesktopManager, nullptr, CLSCTX_ALL,
                                IID_PPV_ARGS(manager.put())))) {
      manager.reset();
    }
    available = static_cast<bool>(manager);
  }

  // Runs the call on the manager; when the shell's process behind it has gone, once more on a
  // new one.
  template <typename Call>
  HRESULT Ask(Call call) {
    if (!manager)
      return E_NOINTERFACE;
    HRESULT result = call(*manager.get());
    if (ServerGone(result)) {
      Reconnect();
      if (manager)
        result = call(*manager.get());
    }
    return result;
  }

  HRESULT com = E_FAIL;
  ComPtr<IVirtualDesktopManager> manager;
  // Read by the caller's thread.
  std::atomic<bool> available{false};
};

Win32VirtualDesktops::Win32VirtualDesktops()
    : shell_(std::make_shared<Shell>()),
      calls_(
          kShellAnswerBound, [shell = shell_] { shell->Enter(); },
          [shell = shell_] { shell->Leave(); }) {
  Reconnect();
}

Win32VirtualDesktops::~Win32VirtualDesktops() = default;

bool Win32VirtualDesktops::Available() {
  return shell_->available;
}

void Win32VirtualDesktops::Reconnect() {
  // Ignored on purpose while a question is out: it reconnects by itself when it comes back with
  // the shell's process gone.
  calls_.Run([shell = shell_] { shell->Reconnect(); });
}

std::optional<bool> Win32VirtualDesktops::IsWindowOnCurrentVirtualDesktop(Hwnd hwnd) {
  return calls_
      .Answer<std::optional<bool>>([shell = shell_, hwnd]() -> std::optional<bool> {
        BOOL onCurrent = FALSE;
        if (FAILED(shell->Ask([&](IVirtualDesktopManager& m) {
              return m.IsWindowOnCurrentVirtualDesktop(hwnd, &onCurrent);
            }))) {
          return std::nullopt;
        }
        return onCurrent != FALSE;
      })
      .value_or(std::nullopt);
}

std::optional<DesktopId> Win32VirtualDesktops::GetWindowDesktopId(Hwnd hwnd) {
  return calls_
      .Answer<std::optional<DesktopId>>([shell = shell_, hwnd]() -> std::optional<DesktopId> {
        GUID desktop{};
        // Windows that belong to no desktop of their own (the taskbar, the desktop) answer
        // GUID_NULL.
        if (FAILED(shell->Ask(
                [&](IVirtualDesktopManager& m) { return m.GetWindowDesktopId(hwnd, &desktop); })) ||
            desktop == GUID_NULL) {
          return std::nullopt;
        }
        return ToDesktopId(desktop);
      })
      .value_or(std::nullopt);
}

bool Win32VirtualDesktops::MoveWindowToDesktop(Hwnd hwnd, const DesktopId& desktop) {
  const GUID id = ToGuid(desktop);
  return calls_
      .Answer<bool>([shell = shell_, hwnd, id] {
        return SUCCEEDED(
            shell->Ask([&](IVirtualDesktopManager& m) { return m.MoveWindowToDesktop(hwnd, id); }));
      })
      .value_or(false);
}

}  // namespace winapi
