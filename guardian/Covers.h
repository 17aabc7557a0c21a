// What the enforcement tick needs of the windows that cover the screens it does not guard.
#pragma once

#include <vector>

#include "winapi/WindowManager.h"

namespace guardian {

// What a cover shows besides being black: a line in its middle and, below it, at most one button,
// which opens the meeting program.
struct CoverNotice {
  const wchar_t* line = nullptr;    // null: the lock's own line
  const wchar_t* button = nullptr;  // null: no button
  bool buttonEnabled = false;

  bool operator==(const CoverNotice&) const = default;
};

// The window that may stay above the covers (the taskbar), and whether the tick saw it at the top
// of the z-order with nothing moved above it since: a cover right beneath it is on top then,
// without a look at the windows further up.
struct AboveCovers {
  winapi::Hwnd window = nullptr;
  bool onTop = false;
};

class Covers {
 public:
  // Afterwards exactly these rectangles are covered, and no others; the first cover shows
  // `notice`, the others the lock's own line. With `raise` the covers go to the top of the
  // always-on-top group unless nothing but the program's own windows and `mayStayAbove` (the
  // taskbar) is above them already; otherwise only a new cover goes there, and the others keep
  // their place. Answers whether any cover went to the top.
  virtual bool Place(const winapi::MonitorList& rects, const CoverNotice& notice, bool raise,
                     AboveCovers mayStayAbove) = 0;
  // The cover windows there are now, to bring to the virtual desktop in view.
  virtual std::vector<winapi::Hwnd> Windows() const = 0;
  // Whether the window is one of the covers there are now.
  virtual bool IsCover(winapi::Hwnd window) const = 0;
  // The first cover (the primary monitor's while the screens are locked); null when there is none.
  virtual winapi::Hwnd FirstCover() const = 0;

 protected:
  ~Covers() = default;
};

}  // namespace guardian
