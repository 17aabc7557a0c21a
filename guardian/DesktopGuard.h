// While the guard is on, the keyboard and the mouse stay with the guard's own desktop: a desktop
// that a program created and switched the input to (the child's browser on it, out of reach of
// the guard's rules and its keyboard hook) is switched away from at once, and noted as
// tampering. The secure desktop (Ctrl+Alt+Del, UAC) is the system's, and left alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "record/Recorder.h"
#include "winapi/InputDesktop.h"

namespace guardian {

// The secure desktop's name, as Windows names it.
inline constexpr wchar_t kSecureDesktop[] = L"Winlogon";
// A look at the input desktop at least this often (1 s at 200 ms a tick), should both the
// switch's event and the empty foreground be missed.
inline constexpr std::uint64_t kInputDesktopLookedEvery = 5;

class DesktopGuard {
 public:
  DesktopGuard(winapi::InputDesktop& desktops, record::Recorder& recorder)
      : desktops_(desktops), recorder_(recorder) {}

  // The system announced a switch of the input desktop: the next tick looks.
  void Switched() { look_ = true; }
  // Each tick. `guarding`: as the keyboard filter is (a lesson's time, a password stored, the
  // setup dialog closed). `nothingInFront`: the tick's look found no foreground window, which is
  // what another input desktop looks like from ours. Only then, after the switch's event, after
  // a refused switch and every kInputDesktopLookedEvery ticks does it look: a look is a few
  // system calls, and most ticks have a window in front.
  void Tick(bool guarding, bool nothingInFront);

 private:
  void Look();
  // The own desktop's name, read once: a thread's desktop never changes once it has windows.
  bool KnowOwnDesktop();

  winapi::InputDesktop& desktops_;
  record::Recorder& recorder_;
  std::wstring own_;
  bool look_ = false;
  bool retry_ = false;
  std::uint64_t ticks_ = 0;
  std::uint64_t lookedAt_ = 0;
  // The desktop noted at its switch, until the input is seen back: once per switch, however
  // many ticks it takes.
  std::optional<std::wstring> noted_;
};

}  // namespace guardian
