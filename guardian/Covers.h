// What the enforcement tick needs of the windows that cover the screens it does not guard.
#pragma once

#include "winapi/WindowManager.h"

namespace guardian {

class Covers {
 public:
  // Afterwards exactly these rectangles are covered, and no others. With `raise` the covers go to
  // the top of the always-on-top group; otherwise only a new cover does, and the others keep
  // their place. Answers whether any cover went to the top.
  virtual bool Place(const winapi::MonitorList& rects, bool raise) = 0;

 protected:
  ~Covers() = default;
};

}  // namespace guardian
