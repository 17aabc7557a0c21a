// FrmSetup: the parent's settings window, shown non-modally and always on top. Save sets the
// unlock password, the start-at-boot choice and whether the screens lock without a meeting
// window, and reports on the status line.
#pragma once

#include "dialogs/GuardedForm.h"
#include "winapi/Registry.h"
#include "winapi/SystemApi.h"
#include "winapi/TaskScheduler.h"
#include "winapi/forms/Button.h"
#include "winapi/forms/CheckBox.h"
#include "winapi/forms/ComboBox.h"
#include "winapi/forms/Edit.h"
#include "winapi/forms/Label.h"

namespace dialogs {

class TFrmSetup final : public TGuardedForm {
 public:
  TFrmSetup(forms::TApplication& app, winapi::Registry& registry, winapi::SystemApi& system,
            winapi::TaskScheduler& tasks);

  forms::TLabel lblPassword;
  forms::TLabel Label1;
  forms::TLabel lblInfo;
  forms::TEdit txtPassword;
  forms::TComboBox cmbAllowApp;
  forms::TButton btSave;
  forms::TButton btCancel;
  forms::TCheckBox chkStartup;
  forms::TCheckBox chkLockWithoutMeeting;

 private:
  void btSaveClick();
  void btSaveExit() { lblInfo.SetCaption(L""); }
  void btCancelClick() { Close(); }

  winapi::Registry& registry_;
  winapi::SystemApi& system_;
  winapi::TaskScheduler& tasks_;
};

}  // namespace dialogs
