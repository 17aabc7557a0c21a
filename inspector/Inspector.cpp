#include "inspector/Inspector.h"

#include "inspector/ChildWindows.h"
#include "inspector/HandleText.h"
#include "inspector/InspectorTexts.h"

namespace inspector {

WindowView Inspector::Refresh() {
  // Null while the activation passes between windows, or the inspector's own window (pressing its
  // buttons brings it to the front): the window in front before stays shown.
  const winapi::Hwnd front = wm_.GetForegroundWindow();
  if (front != nullptr && wm_.WindowProcessId(front) != ownProcessId_)
    foreground_ = front;

  const winapi::Hwnd shown = Shown();
  WindowView view;
  if (shown == nullptr) {
    view.heading = kShowingNothing;
    return view;
  }
  view.heading = lookedUp_ != nullptr ? kShowingLookedUp : kShowingForeground;
  view.handle = FormatHandle(shown);
  if (!wm_.IsWindow(shown)) {
    view.heading += kGoneSuffix;
    return view;
  }
  view.title = WindowTitle(wm_, shown);
  view.className = WindowClass(wm_, shown);
  for (const ChildWindow& child : ListChildWindows(wm_, shown))
    view.children.push_back(ChildLine(child));
  return view;
}

std::wstring Inspector::LookUpByTitle(const std::wstring& title) {
  if (title.empty())
    return kEmptyTitle;
  const winapi::Hwnd window = wm_.FindWindowW(nullptr, title.c_str());
  if (window == nullptr)
    return kNoSuchTitle;
  return Found(window);
}

std::wstring Inspector::LookUpByHandle(const std::wstring& text) {
  const std::optional<winapi::Hwnd> window = ParseHandle(text);
  if (!window)
    return kBadHandle;
  if (!wm_.IsWindow(*window))
    return FormatHandle(*window) + kNotAWindowSuffix;
  return Found(*window);
}

std::wstring Inspector::Found(winapi::Hwnd window) {
  lookedUp_ = window;
  return kFoundPrefix + FormatHandle(window);
}

std::wstring Inspector::ClearLookUp() {
  lookedUp_ = nullptr;
  return kCleared;
}

std::wstring Inspector::Release() {
  const winapi::Hwnd shown = Shown();
  const bool sent = shown != nullptr && wm_.SetWindowPos(shown, winapi::kHwndNoTopmost, 0, 0, 0, 0,
                                                         winapi::kForeignZOrderFlags);
  return Requested(sent, kReleasedPrefix);
}

std::wstring Inspector::Maximize() {
  const winapi::Hwnd shown = Shown();
  const bool sent =
      shown != nullptr && wm_.PostMessageW(shown, winapi::kWmSysCommand, winapi::kScMaximize, 0);
  return Requested(sent, kMaximizedPrefix);
}

std::wstring Inspector::Requested(bool sent, const wchar_t* done) {
  const winapi::Hwnd shown = Shown();
  if (shown == nullptr)
    return kNothingToActOn;
  if (!sent)
    return FormatHandle(shown) + L" " + (wm_.IsWindow(shown) ? kRequestRefused : kWindowGone);
  return done + FormatHandle(shown);
}

}  // namespace inspector
