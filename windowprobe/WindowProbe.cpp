#include "windowprobe/WindowProbe.h"

#include "windowprobe/ChildWindows.h"
#include "windowprobe/HandleText.h"
#include "windowprobe/WindowProbeTexts.h"

namespace windowprobe {

WindowView WindowProbe::Refresh() {
  // Null while the activation passes between windows, or the probe's own window (pressing its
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

std::wstring WindowProbe::LookUpByTitle(const std::wstring& title) {
  if (title.empty())
    return kEmptyTitle;
  const winapi::Hwnd window = wm_.FindWindowW(nullptr, title.c_str());
  if (window == nullptr)
    return kNoSuchTitle;
  return Found(window);
}

std::wstring WindowProbe::LookUpByHandle(const std::wstring& text) {
  const std::optional<winapi::Hwnd> window = ParseHandle(text);
  if (!window)
    return kBadHandle;
  if (!wm_.IsWindow(*window))
    return FormatHandle(*window) + kNotAWindowSuffix;
  return Found(*window);
}

std::wstring WindowProbe::Found(winapi::Hwnd window) {
  lookedUp_ = window;
  return kFoundPrefix + FormatHandle(window);
}

std::wstring WindowProbe::ClearLookUp() {
  lookedUp_ = nullptr;
  return kCleared;
}

std::wstring WindowProbe::Release() {
  const winapi::Hwnd shown = Shown();
  const bool sent = shown != nullptr && wm_.SetWindowPos(shown, winapi::kHwndNoTopmost, 0, 0, 0, 0,
                                                         winapi::kForeignZOrderFlags);
  return Requested(sent, kReleasedPrefix);
}

std::wstring WindowProbe::Maximize() {
  const winapi::Hwnd shown = Shown();
  const bool sent =
      shown != nullptr && wm_.PostMessageW(shown, winapi::kWmSysCommand, winapi::kScMaximize, 0);
  return Requested(sent, kMaximizedPrefix);
}

std::wstring WindowProbe::Requested(bool sent, const wchar_t* done) {
  const winapi::Hwnd shown = Shown();
  if (shown == nullptr)
    return kNothingToActOn;
  if (!sent)
    return FormatHandle(shown) + L" " + (wm_.IsWindow(shown) ? kRequestRefused : kWindowGone);
  return done + FormatHandle(shown);
}

}  // namespace windowprobe
