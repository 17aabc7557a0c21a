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

// The shortcut a press makes that leads out of the meeting window while the guard is on.
std::optional<Shortcut> ShortcutOf(const KeyStroke& key, bool windowsKeyHeld) {
  if (IsWindowsKey(key.virtualKey) || windowsKeyHeld)
    return Shortcut::WindowsKey;
  // Shift+Ctrl+Esc is Ctrl+Esc with Shift.
  if (key.virtualKey == kVkEscape && key.ctrlDown)
    return Shortcut::CtrlEsc;
  if (key.virtualKey == kVkEscape && key.altDown)
    return Shortcut::AltEsc;
  if (key.virtualKey == kVkTab && key.altDown)
    return Shortcut::AltTab;
  if (StartsAProgram(key.virtualKey))
    return Shortcut::LaunchKey;
  return std::nullopt;
}

}  // namespace

bool KeyFilter::WindowsKeyHeld(const KeyStroke& key) const {
  return key.windowsKeyDown || dropped_[kVkLwin] || dropped_[kVkRwin];
}

const wchar_t* ShortcutName(Shortcut shortcut) {
  switch (shortcut) {
    case Shortcut::WindowsKey:
      return L"Win";
    case Shortcut::AltTab:
      return L"Alt+Tab";
    case Shortcut::AltEsc:
      return L"Alt+Esc";
    case Shortcut::CtrlEsc:
      return L"Ctrl+Esc";
    case Shortcut::LaunchKey:
      break;
  }
  return L"启动程序的按键";
}

KeyVerdict KeyFilter::Judge(const KeyStroke& key, bool guarding) {
  newlyDropped_.reset();
  // Codes out of range come from no keyboard; they pass, and nothing is remembered of them.
  if (key.virtualKey >= kVirtualKeyCount)
    return KeyVerdict::Pass;
  if (!key.down) {
    const bool pressDropped = dropped_[key.virtualKey];
    dropped_[key.virtualKey] = false;
    return pressDropped ? KeyVerdict::Drop : KeyVerdict::Pass;
  }
  const std::optional<Shortcut> shortcut =
      guarding ? ShortcutOf(key, WindowsKeyHeld(key)) : std::nullopt;
  const bool drop = shortcut.has_value();
  // A key held down repeats its press: counted once.
  if (drop && !dropped_[key.virtualKey])
    newlyDropped_ = shortcut;
  dropped_[key.virtualKey] = drop;
  return drop ? KeyVerdict::Drop : KeyVerdict::Pass;
}

}  // namespace guardian
