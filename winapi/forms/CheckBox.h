// A check box that the user ticks and clears with the mouse or the space bar.
#pragma once

#include "winapi/forms/Control.h"

namespace forms {

struct CheckBoxDesign {
  std::wstring caption;
  Bounds bounds;
  int tabOrder = kNoTabStop;
  bool checked = false;
};

class TCheckBox final : public Control {
 public:
  TCheckBox(Form& owner, CheckBoxDesign design);

  bool Checked() const;
  void SetChecked(bool checked);

 protected:
  void Created() override { SetChecked(initiallyChecked_); }

 private:
  bool initiallyChecked_;
};

}  // namespace forms
