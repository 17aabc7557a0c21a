// The notification area as Wine shows it on a display without a virtual desktop: a window of its
// own with one child window per icon, in the X display's screen coordinates. Clicks on it come
// from xdotool, so they are real pointer events.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace testbed {

inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 3;

bool HasClass(HWND hwnd, const wchar_t* className);
// Wine's tray window is an ordinary one, which a maximised always-on-top window covers, so a click
// meant for an icon lands on that window; on Windows the taskbar stays above. Lifts it on top.
void RaiseWineTray();
// The visible icons in Wine's tray window, in its order.
std::vector<HWND> WineTrayIcons();
// The hints of the icons as Wine's tray shows them on hover: the texts of its tooltip windows,
// read from the tray's process (which a click-free test has no other way to ask).
std::vector<std::wstring> WineTrayHints();
// A real click at a screen point. Wine starts the Unix program but hands back no process handle to
// wait on, so callers wait for the click's effect instead.
bool XdotoolClick(POINT at, int button);
POINT Centre(HWND window);
// The open pop-up menu window of a process, or null.
HWND MenuWindowOf(DWORD processId);
// Right-clicks the one tray icon and answers the menu the process opens, or null. A click that
// lands while Wine's tray window is still laying out its icons opens nothing; like a user, it
// clicks again, three times at most.
HWND OpenTrayMenu(DWORD processId);
// The first window other than this one that a click at its centre reached while it was watched
// (pumping this thread's messages), or null: a look at every step, so that a window that covers
// it only for a while is seen too.
HWND CoveringDuring(HWND window, std::chrono::milliseconds duration);

}  // namespace testbed
