// FrmPassword: the modal prompt for the unlock password. Its OK button compares the digest of the
// entry with the stored one and ends the modal loop with OK or No.
#pragma once

#include "guardian/GuardedDialog.h"
#include "winapi/forms/Button.h"
#include "winapi/forms/Edit.h"
#include "winapi/forms/Form.h"
#include "winapi/forms/Label.h"

namespace dialogs {

class TFrmPassword final : public forms::Form, public guardian::GuardedDialog {
 public:
  explicit TFrmPassword(forms::TApplication& app);

  HWND Handle() const override { return forms::Form::Handle(); }

  forms::TLabel Label1;
  forms::TEdit txtPassword;
  forms::TButton btSave;
  forms::TButton btCancel;

 protected:
  void FormShow() override { isShow = true; }
  void FormClose() override { isShow = false; }

 private:
  void FormCreate() { isShow = false; }
  void btSaveClick();
};

}  // namespace dialogs
