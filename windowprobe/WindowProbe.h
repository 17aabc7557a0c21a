// The probe's logic: which window it shows (the foreground window, its own windows excluded,
// or one looked up by title or handle until the look-up is cleared), what it shows of it, and the
// two requests it makes of that window, the same the guard makes of the meeting window.
#pragma once

#include <string>
#include <vector>

#include "winapi/WindowManager.h"

namespace windowprobe {

// What the window shows, in text; equal views need no repainting.
struct WindowView {
  std::wstring heading;
  std::wstring handle;
  std::wstring title;
  std::wstring className;
  std::vector<std::wstring> children;

  bool operator==(const WindowView&) const = default;
};

class WindowProbe {
 public:
  // Windows of the process `ownProcessId` never count as the foreground window.
  WindowProbe(winapi::WindowManager& wm, unsigned long ownProcessId)
      : wm_(wm), ownProcessId_(ownProcessId) {}

  // Takes note of the foreground window and describes the window shown.
  WindowView Refresh();
  winapi::Hwnd Shown() const { return lookedUp_ != nullptr ? lookedUp_ : foreground_; }

  // Each answers the status line's text. A failed look-up keeps the window shown.
  std::wstring LookUpByTitle(const std::wstring& title);
  std::wstring LookUpByHandle(const std::wstring& text);
  std::wstring ClearLookUp();

  // Out of the always-on-top group, size and place kept; asynchronous, so that a hung program
  // cannot freeze the probe.
  std::wstring Release();
  // Posted, as from the window's system menu.
  std::wstring Maximize();

 private:
  std::wstring Found(winapi::Hwnd window);
  // The request's outcome: `done` + handle, or why there was none.
  std::wstring Requested(bool sent, const wchar_t* done);

  winapi::WindowManager& wm_;
  unsigned long ownProcessId_;
  // The last window of another program that was in front; kept while the probe is.
  winapi::Hwnd foreground_ = nullptr;
  winapi::Hwnd lookedUp_ = nullptr;
};

}  // namespace windowprobe
