// A label of fixed size, in the form's font or its own, optionally in its own text colour.
#pragma once

#include <functional>
#include <optional>

#include "winapi/forms/Control.h"

namespace forms {

struct LabelDesign {
  std::wstring caption;
  Bounds bounds;
  FontDesign font;
  std::optional<COLORREF> color;  // empty: the system's text colour
  bool wordWrap = false;          // otherwise the text is cut at the label's fixed width
};

class TLabel final : public Control {
 public:
  TLabel(Form& owner, LabelDesign design);

  std::wstring Caption() const { return Text(); }
  void SetCaption(const std::wstring& caption) { SetText(caption); }

  std::function<void()> OnClick;

 protected:
  HBRUSH CtlColor(HDC dc) override;
  void Notify(int code) override;

 private:
  std::optional<COLORREF> color_;
};

}  // namespace forms
