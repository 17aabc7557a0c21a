#include "windowprobe/ChildWindows.h"

#include "windowprobe/HandleText.h"

namespace windowprobe {

namespace {

constexpr int kIndentPerLevel = 4;
constexpr wchar_t kSeparator[] = L"  ";

void AddChildren(winapi::WindowManager& wm, winapi::Hwnd parent, int depth,
                 std::vector<ChildWindow>& list) {
  // A window closed during the walk ends its siblings' part early; the next refresh lists them.
  for (winapi::Hwnd child = wm.FindWindowExW(parent, nullptr, nullptr, nullptr);
       child != nullptr && list.size() < kMaxChildWindows;
       child = wm.FindWindowExW(parent, child, nullptr, nullptr)) {
    list.push_back({child, depth, WindowClass(wm, child), WindowTitle(wm, child)});
    AddChildren(wm, child, depth + 1, list);
  }
}

}  // namespace

std::wstring WindowTitle(winapi::WindowManager& wm, winapi::Hwnd window) {
  wchar_t buffer[kTitleMax + 1] = {};
  const int length = wm.GetWindowTextW(window, buffer, kTitleMax + 1);
  return std::wstring(buffer, length > 0 ? length : 0);
}

std::wstring WindowClass(winapi::WindowManager& wm, winapi::Hwnd window) {
  wchar_t buffer[winapi::kClassNameMax + 1] = {};
  const int length = wm.GetClassNameW(window, buffer, winapi::kClassNameMax + 1);
  return std::wstring(buffer, length > 0 ? length : 0);
}

std::vector<ChildWindow> ListChildWindows(winapi::WindowManager& wm, winapi::Hwnd parent) {
  std::vector<ChildWindow> list;
  if (parent != nullptr)
    AddChildren(wm, parent, 1, list);
  return list;
}

std::wstring ChildLine(const ChildWindow& child) {
  return std::wstring((child.depth - 1) * kIndentPerLevel, L' ') + FormatHandle(child.handle) +
         kSeparator + child.className + kSeparator + L"\"" + child.title + L"\"";
}

}  // namespace windowprobe
