#include "settings/InputPassword.h"

namespace settings {

bool InputPassword(forms::TApplication& app, Settings& settings, winapi::Clock& clock,
                   std::unique_ptr<dialogs::TFrmPassword>& FrmPassword) {
  if (!FrmPassword)
    FrmPassword = std::make_unique<dialogs::TFrmPassword>(app, settings, clock);
  FrmPassword->txtPassword.Clear();
  return FrmPassword->ShowModal() == forms::mrOk;
}

}  // namespace settings
