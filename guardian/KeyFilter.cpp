#include "guardian/KeyFilter.h"

namespace guardian {

using namespace winapi;

namespace {

bool IsWindowsKey(unsigned vk) {
  return vk == kVkLwin || vk == kVkRwin;
}

bool StartsAProgram(unsigned vk) {
  switch (vk) {
    case kVkBrowserSearch:
    case kVkBrowserFavorites:
    case kVkBrowserHome:
    case kVkLaunchMail:
    case kVkLaunchMediaSelect:
    case kVkLaunchApp1:
    case kVkLaunchApp2:
      return true;
    default:
      return false;
  }
}

// A press that leads out of the meeting window while the guard is on.
bool LeavesTheClass(const KeyStroke& key, bool windowsKeyHeld) {
  if (IsWindowsKey(key.virtualKey) || windowsKeyHeld)
    return true;
  // Shift+Ctrl+Esc is Ctrl+Esc with Shift.
  if (key.virtualKey == kVkEscape)
    return key.altDown || key.ctrlDown;
  if (key.virtualKey == kVkTab)
    return key.altDown;
  return StartsAProgram(key.virtualKey);
}

}  // namespace

bool KeyFilter::WindowsKeyHeld(const KeyStroke& key) const {
  return key.windowsKeyDown || dropped_[kVkLwin] || dropped_[kVkRwin];
}

KeyVerdict KeyFilter::Judge(const KeyStroke& key, bool guarding) {
  // Codes out of range come from no keyboard; they pass, and nothing is remembered of them.
  if (key.virtualKey >= kVirtualKeyCount)
    return KeyVerdict::Pass;
  if (!key.down) {
    const bool pressDropped = dropped_[key.virtualKey];
    dropped_[key.virtualKey] = false;
    return pressDropped ? KeyVerdict::Drop : KeyVerdict::Pass;
  }
  const bool drop = guarding && LeavesTheClass(key, WindowsKeyHeld(key));
  dropped_[key.virtualKey] = drop;
  return drop ? KeyVerdict::Drop : KeyVerdict::Pass;
}

}  // namespace guardian
