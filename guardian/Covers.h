// What the enforcement tick needs of the windows that cover the screens it does not guard.
#pragma once

#include "winapi/WindowManager.h"

namespace guardian {

class Covers {
 public:
  // Afterwards exactly these rectangles are covered, and no others. With `raise` the covers go to
  // the top of the always-on-top group unless nothing but the program's own windows and
  // `mayStayAbove` (the taskbar) is above them already; otherwise only a new cover goes there,
  // and the others keep their place. Answers whether any cover went to the top.
  virtual bool Place(const winapi::MonitorList& rects, bool raise, winapi::Hwnd mayStayAbove) = 0;

 protected:
  ~Covers() = default;
};

}  // namespace guardian
