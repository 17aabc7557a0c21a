// Real keyboard and mouse input, as a user gives it: SendInput puts it in the system's input
// queue, and the window manager delivers it to whatever window has the focus or lies under the
// pointer.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace testbed {

// Each character as typed, Chinese ones included.
void TypeText(const std::wstring& text);
// Presses the keys in order and releases them in reverse: PressKeys({VK_MENU, VK_F4}).
void PressKeys(std::initializer_list<WORD> keys);
inline void PressKey(WORD key) {
  PressKeys({key});
}
// A left click in the middle of the window.
void ClickOn(HWND window);
// A left click at that point of the screen.
void ClickAt(POINT target);

}  // namespace testbed
