// FrmPassword: the modal prompt for the unlock password. Its OK button checks the entry against the
// stored password (which it may rewrite in the new form) and ends the modal loop with OK or No;
// while the stored password is damaged, or after too many wrong entries until the wait is over, it
// takes no entry and says why on its status line.
#pragma once

#include <functional>
#include <memory>

#include "dialogs/GuardedForm.h"
#include "settings/Settings.h"
#include "winapi/Clock.h"
#include "winapi/forms/Button.h"
#include "winapi/forms/Edit.h"
#include "winapi/forms/Label.h"
#include "winapi/forms/Timer.h"

namespace dialogs {

class TFrmPassword final : public TGuardedForm {
 public:
  TFrmPassword(forms::TApplication& app, settings::Settings& settings, winapi::Clock& clock);

  forms::TLabel Label1;
  forms::TEdit txtPassword;
  forms::TButton btSave;
  forms::TButton btCancel;
  forms::TLabel lblInfo;
  // Told of every entry checked: the answer, and the count of wrong entries before the check.
  std::function<void(settings::UnlockAnswer, const settings::Attempts& before)> OnChecked;

 protected:
  void FormShow() override;
  void FormClose() override;
  void OnTimer(UINT_PTR id) override;

 private:
  void btSaveClick();
  // The status line: why no entry is taken now, or nothing.
  void ShowGate();

  settings::Settings& settings_;
  winapi::Clock& clock_;
  // Counts the wait down while the prompt shows.
  std::unique_ptr<forms::TTimer> gateTimer_;
};

}  // namespace dialogs
