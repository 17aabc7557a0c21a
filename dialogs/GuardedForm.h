// A form the guard knows of: isShow follows the show and close events, and the tick reaches its
// window. The password prompt and the setup dialog are such forms; the About box is not.
#pragma once

#include "guardian/GuardedDialog.h"
#include "winapi/forms/Form.h"

namespace dialogs {

class TGuardedForm : public forms::Form, public guardian::GuardedDialog {
 public:
  explicit TGuardedForm(forms::TApplication& app) : forms::Form(app) {}

  HWND Handle() const override { return forms::Form::Handle(); }

 protected:
  void FormShow() override { isShow = true; }
  void FormClose() override { isShow = false; }
  void FormCreate() { isShow = false; }
};

}  // namespace dialogs
