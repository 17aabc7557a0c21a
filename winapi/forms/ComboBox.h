// A drop-down list the user picks from without typing. Its closed height is the designed one,
// whatever the font would give.
#pragma once

#include <vector>

#include "winapi/forms/Control.h"

namespace forms {

struct ComboBoxDesign {
  Bounds bounds;  // height: the closed box
  int tabOrder = kNoTabStop;
  std::vector<std::wstring> items;
  int itemIndex = -1;  // none selected
};

class TComboBox final : public Control {
 public:
  TComboBox(Form& owner, ComboBoxDesign design);

  int ItemIndex() const;
  std::wstring SelectedText() const;

 protected:
  void Created() override;

 private:
  ComboBoxDesign combo_;
};

}  // namespace forms
