// What the window in front is, as the guard sees it, and what that asks of the guard: whether the
// meeting window's raise leaves it in front (an allowed foreground), and whether it is put away
// (minimised, the foreground given to the meeting window).
#pragma once

namespace guardian {

enum class Front {
  Nothing,  // no window in front, as while the foreground moves
  MeetingWindow,
  MeetingProgram,  // another window of the meeting program, or of a program the parent allowed
  Dialog,          // the prompt, the setup dialog, another copy's message boxes
  Shell,           // the taskbar, the tray overflow, the tray menu
  InputMethod,     // input-method and on-screen-keyboard windows
  OwnWindow,       // this guard's other windows: the About box, the controller, a cover
  TaskManager,     // minimised by a rule of its own
  Desktop,         // cannot be minimised
  Other,
};

// The allowed foreground: the meeting window is not raised above it.
constexpr bool Exempt(Front front) {
  switch (front) {
    case Front::MeetingWindow:
    case Front::MeetingProgram:
    case Front::Dialog:
    case Front::Shell:
    case Front::InputMethod:
      return true;
    default:
      return false;
  }
}

// Minimised while the guard guards.
constexpr bool Minimized(Front front) {
  return front == Front::Other;
}

// Raised over, it would still have the keyboard: the foreground goes to the meeting window.
constexpr bool LosesForeground(Front front) {
  return !Exempt(front);
}

}  // namespace guardian
