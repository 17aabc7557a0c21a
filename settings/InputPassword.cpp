#include "settings/InputPassword.h"

namespace settings {

bool InputPassword(forms::TApplication& app, std::unique_ptr<dialogs::TFrmPassword>& FrmPassword) {
  if (!FrmPassword)
    FrmPassword = std::make_unique<dialogs::TFrmPassword>(app);
  FrmPassword->txtPassword.Clear();
  return FrmPassword->ShowModal() == forms::mrOk;
}

}  // namespace settings
