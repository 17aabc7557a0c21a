#include "winapi/forms/Label.h"

namespace forms {

TLabel::TLabel(Form& owner, LabelDesign design)
    : Control(owner, {.windowClass = L"STATIC",
                      .text = std::move(design.caption),
                      .bounds = design.bounds,
                      // SS_NOTIFY: a label reports clicks, for those that have OnClick.
                      .style = static_cast<DWORD>((design.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP) |
                                                  SS_NOTIFY),
                      .font = design.font}),
      color_(design.color) {}

HBRUSH TLabel::CtlColor(HDC dc) {
  if (!color_)
    return nullptr;
  SetTextColor(dc, *color_);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

void TLabel::Notify(int code) {
  if (code == STN_CLICKED && OnClick)
    OnClick();
}

}  // namespace forms
