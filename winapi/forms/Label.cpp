#include "winapi/forms/Label.h"

namespace forms {

TLabel::TLabel(Form& owner, LabelDesign design)
    : Control(owner, {.windowClass = L"STATIC",
                      .text = std::move(design.caption),
                      .bounds = design.bounds,
                      .style = SS_LEFT,
                      .font = design.font}),
      color_(design.color) {}

HBRUSH TLabel::CtlColor(HDC dc) {
  if (!color_)
    return nullptr;
  SetTextColor(dc, *color_);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace forms
