// FrmPassword: the modal prompt for the unlock password. Its OK button compares the digest of the
// entry with the stored one and ends the modal loop with OK or No.
#pragma once

#include "dialogs/GuardedForm.h"
#include "winapi/forms/Button.h"
#include "winapi/forms/Edit.h"
#include "winapi/forms/Label.h"

namespace dialogs {

class TFrmPassword final : public TGuardedForm {
 public:
  explicit TFrmPassword(forms::TApplication& app);

  forms::TLabel Label1;
  forms::TEdit txtPassword;
  forms::TButton btSave;
  forms::TButton btCancel;

 private:
  void btSaveClick();
};

}  // namespace dialogs
