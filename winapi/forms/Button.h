// A push button. The default button answers Enter and the cancel button Escape, as long as they
// can take the focus (a hidden cancel button ignores Escape); a button with a modal result hands it
// to its form before its click handler runs. OnExit fires when the focus moves from the button to
// another control of the same form.
#pragma once

#include <functional>

#include "winapi/forms/Control.h"

namespace forms {

struct ButtonDesign {
  std::wstring caption;
  Bounds bounds;
  int tabOrder = kNoTabStop;
  bool isDefault = false;
  bool isCancel = false;
  int modalResult = 0;  // mrNone
  bool visible = true;
};

class TButton final : public Control {
 public:
  TButton(Form& owner, ButtonDesign design);

  std::function<void()> OnClick;
  std::function<void()> OnExit;

  void Click();
  // Enter or Escape that the form's keyboard handling did not give to a control.
  bool DialogKey(UINT key, const Control* focused);

 protected:
  void Notify(int code) override;

 private:
  bool isDefault_;
  bool isCancel_;
  int modalResult_;
};

}  // namespace forms
