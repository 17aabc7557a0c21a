// Whether the desktop window manager hides a window (cloaked: on another virtual desktop, a
// suspended store app, or hidden by its program this way): it is then "visible" and yet not seen.
#pragma once

#include <windows.h>

namespace winapi {

// False where the system cannot tell (no dwmapi; Wine answers E_NOTIMPL).
bool IsCloaked(HWND window);

}  // namespace winapi
