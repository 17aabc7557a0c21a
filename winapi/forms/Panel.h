// A panel: a frame with a lowered outer and a raised inner bevel, drawn by its form, around
// controls placed in it. The controls stay children of the form, so their notifications reach it.
#pragma once

#include <windows.h>

#include "winapi/forms/Control.h"

namespace forms {

class TPanel {
 public:
  explicit TPanel(Bounds bounds) : bounds_(bounds) {}

  // Where a control at this offset inside the panel sits on the form.
  Bounds Inside(Bounds offset) const {
    return {bounds_.left + offset.left, bounds_.top + offset.top, offset.width, offset.height};
  }
  void Paint(HDC dc) const;

 private:
  Bounds bounds_;
};

}  // namespace forms
