#include "settings/InputPassword.h"

namespace settings {

bool InputPassword(forms::TApplication& app, winapi::Registry& registry,
                   std::unique_ptr<dialogs::TFrmPassword>& FrmPassword) {
  if (!FrmPassword)
    FrmPassword = std::make_unique<dialogs::TFrmPassword>(app, registry);
  FrmPassword->txtPassword.Clear();
  return FrmPassword->ShowModal() == forms::mrOk;
}

}  // namespace settings
