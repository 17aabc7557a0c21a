// Window handles as the probe shows them and as a developer types them: hexadecimal.
#pragma once

#include <optional>
#include <string>

#include "winapi/Handle.h"

namespace windowprobe {

// "0x" and at least eight upper-case digits, as window-spying tools show handles.
std::wstring FormatHandle(winapi::Hwnd window);

// Hexadecimal digits with or without "0x", in either case, blanks around them allowed. Empty for
// anything else, a value too wide for a handle, and zero, which names no window.
std::optional<winapi::Hwnd> ParseHandle(const std::wstring& text);

}  // namespace windowprobe
