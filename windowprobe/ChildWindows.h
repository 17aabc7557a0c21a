// A window's child windows, depth first in the window manager's order, and the list's lines.
#pragma once

#include <string>
#include <vector>

#include "winapi/WindowManager.h"

namespace windowprobe {

struct ChildWindow {
  winapi::Hwnd handle = nullptr;
  int depth = 1;  // 1: a direct child
  std::wstring className;
  std::wstring title;
};

// More windows than this are not listed: the list is rebuilt five times a second.
inline constexpr size_t kMaxChildWindows = 2000;
// Longer titles are cut.
inline constexpr int kTitleMax = 512;

std::wstring WindowTitle(winapi::WindowManager& wm, winapi::Hwnd window);
std::wstring WindowClass(winapi::WindowManager& wm, winapi::Hwnd window);

std::vector<ChildWindow> ListChildWindows(winapi::WindowManager& wm, winapi::Hwnd parent);

// Handle, class and quoted title, indented by nesting.
std::wstring ChildLine(const ChildWindow& child);

}  // namespace windowprobe
