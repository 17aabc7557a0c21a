// A picture: one of the program's icons, stretched to the control's size.
#pragma once

#include "winapi/forms/Control.h"

namespace forms {

class TImage final : public Control {
 public:
  TImage(Form& owner, Bounds bounds, int iconResource);

 protected:
  void Created() override;

 private:
  int iconResource_;
  winapi::UniqueHicon icon_;
};

}  // namespace forms
