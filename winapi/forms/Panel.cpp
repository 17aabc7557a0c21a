#include "winapi/forms/Panel.h"

namespace forms {

void TPanel::Paint(HDC dc) const {
  RECT frame{bounds_.left, bounds_.top, bounds_.left + bounds_.width, bounds_.top + bounds_.height};
  // EDGE_ETCHED is exactly a sunken outer and a raised inner edge.
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
}

}  // namespace forms
