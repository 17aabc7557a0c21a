// One key event as the low-level keyboard hook sees it, with the modifier state the system reports
// beside it: plain values, so that the decision about it runs on the host too.
#pragma once

namespace winapi {

// Virtual-key codes the keyboard filter names; the hook's implementation checks them against
// <windows.h> at compile time.
constexpr unsigned kVkTab = 0x09;
constexpr unsigned kVkEscape = 0x1B;
constexpr unsigned kVkLwin = 0x5B;
constexpr unsigned kVkRwin = 0x5C;
// The keys of multimedia keyboards that start a program (a browser, mail, a media player, the
// calculator), whichever window has the focus.
constexpr unsigned kVkBrowserSearch = 0xAA;
constexpr unsigned kVkBrowserFavorites = 0xAB;
constexpr unsigned kVkBrowserHome = 0xAC;
constexpr unsigned kVkLaunchMail = 0xB4;
constexpr unsigned kVkLaunchMediaSelect = 0xB5;
constexpr unsigned kVkLaunchApp1 = 0xB6;
constexpr unsigned kVkLaunchApp2 = 0xB7;
// Virtual-key codes run from 1 to 254.
constexpr unsigned kVirtualKeyCount = 256;

struct KeyStroke {
  unsigned virtualKey = 0;
  // A key-down or system-key-down (a repeat too); false for a key-up or system-key-up.
  bool down = false;
  // The modifiers as the system knows them when this event comes, from the event's flags and
  // the keyboard's state. A press the hook dropped never reached that state, so a Windows key the
  // hook dropped is not among them.
  bool altDown = false;
  bool ctrlDown = false;
  bool windowsKeyDown = false;
};

}  // namespace winapi
