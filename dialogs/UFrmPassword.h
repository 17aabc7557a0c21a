// FrmPassword: the modal prompt for the unlock password. Its OK button checks the entry against the
// stored password (which it may rewrite in the new form) and ends the modal loop with OK or No.
#pragma once

#include "dialogs/GuardedForm.h"
#include "winapi/forms/Button.h"
#include "winapi/forms/Edit.h"
#include "winapi/forms/Label.h"
#include "winapi/Registry.h"

namespace dialogs {

class TFrmPassword final : public TGuardedForm {
 public:
  TFrmPassword(forms::TApplication& app, winapi::Registry& registry);

  forms::TLabel Label1;
  forms::TEdit txtPassword;
  forms::TButton btSave;
  forms::TButton btCancel;

 private:
  void btSaveClick();

  winapi::Registry& registry_;
};

}  // namespace dialogs
