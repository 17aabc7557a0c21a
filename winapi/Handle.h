// Window handles as the logic sees them. HWND__ is the tag type behind Windows' strict HWND, so on
// the Windows build winapi::Hwnd is HWND itself, and the host build needs no Windows header.
#pragma once

struct HWND__;

namespace winapi {

using Hwnd = HWND__*;

struct Rect {
  long left = 0;
  long top = 0;
  long right = 0;
  long bottom = 0;

  bool operator==(const Rect&) const = default;
};

}  // namespace winapi
