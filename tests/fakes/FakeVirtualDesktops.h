// Virtual desktops for tests: each window is on a numbered desktop, one desktop is in view, and
// every move is logged. Unavailable, it answers nothing, as on Windows before 10.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "winapi/VirtualDesktops.h"

namespace fakes {

class FakeVirtualDesktops final : public winapi::VirtualDesktops {
 public:
  bool available = true;
  int currentDesktop = 1;
  // Windows not listed are on no desktop of their own (as the taskbar is).
  std::map<winapi::Hwnd, int> desktopOf;
  std::vector<std::pair<winapi::Hwnd, int>> moves;

  static winapi::DesktopId Id(int desktop) {
    winapi::DesktopId id{};
    id[0] = static_cast<std::uint8_t>(desktop);
    return id;
  }

  bool Available() override { return available; }
  void Reconnect() override { ++reconnects; }
  int reconnects = 0;

  // The manager does not answer in time: its process (the shell) is suspended, say.
  bool stuck = false;

  std::optional<bool> IsWindowOnCurrentVirtualDesktop(winapi::Hwnd hwnd) override {
    if (!available || stuck)
      return std::nullopt;
    auto it = desktopOf.find(hwnd);
    return it == desktopOf.end() || it->second == currentDesktop;
  }

  std::optional<winapi::DesktopId> GetWindowDesktopId(winapi::Hwnd hwnd) override {
    auto it = desktopOf.find(hwnd);
    if (!available || it == desktopOf.end())
      return std::nullopt;
    return Id(it->second);
  }

  bool MoveWindowToDesktop(winapi::Hwnd hwnd, const winapi::DesktopId& desktop) override {
    if (!available)
      return false;
    desktopOf[hwnd] = desktop[0];
    moves.emplace_back(hwnd, desktop[0]);
    return true;
  }
};

}  // namespace fakes
