// Which keys the child's keyboard may not give while the guard is on: the ones that lead out of
// the meeting window past any always-on-top window. The Windows keys and every key pressed while
// one is down (Start, Win+R, Win+Tab, Win+D, ...), Alt+Tab and Alt+Esc (window switching), Ctrl+Esc
// (Start) and Ctrl+Shift+Esc (Task Manager), and the multimedia keys that start a program. Every
// other key passes: typing, the input method, Alt alone, Ctrl+C, Alt+F4 (it closes the meeting
// window, and the locked screen takes over from there). Ctrl+Alt+Del never reaches a hook.
// Keys sent by a program (SendInput, an on-screen keyboard) are judged as typed ones.
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>

#include "winapi/KeyStroke.h"

namespace guardian {

enum class KeyVerdict { Pass, Drop };

// What a dropped press was, for the parent's record.
enum class Shortcut { WindowsKey, AltTab, AltEsc, CtrlEsc, LaunchKey };
inline constexpr std::size_t kShortcutCount = 5;
// "Win", "Alt+Tab", ...: how the record names it.
const wchar_t* ShortcutName(Shortcut shortcut);

// One per hook, for it remembers the presses it dropped: a key's release is dropped exactly when
// its press was, so that no program sees a release without its press (a Windows key's release
// alone opens Start) nor a press without its release (a key the system would think held down).
// A Windows key dropped while held still counts as held, for the system does not know of it.
class KeyFilter {
 public:
  // `guarding`: the guard is on; while it is off only releases of dropped presses are dropped.
  KeyVerdict Judge(const winapi::KeyStroke& key, bool guarding);
  // What the last judgement dropped, when it dropped a new press: not a release, nor a key held
  // down repeating, so that a count is of presses the child made.
  std::optional<Shortcut> NewlyDropped() const { return newlyDropped_; }
  // The keys held now will be released where the hook sees nothing: the input went to another
  // desktop (the lock screen, the Ctrl+Alt+Del screen, a UAC prompt). Kept, a Windows key would
  // stay held for ever and every key would be dropped.
  void ForgetHeldKeys() { dropped_.reset(); }

 private:
  bool WindowsKeyHeld(const winapi::KeyStroke& key) const;

  std::bitset<winapi::kVirtualKeyCount> dropped_;
  std::optional<Shortcut> newlyDropped_;
};

}  // namespace guardian
