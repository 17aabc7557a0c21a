// The controller: the application's invisible main window. It carries the 200 ms timer whose every
// tick enforces the guard, and owns the dialogs.
#pragma once

#include <memory>

#include "dialogs/UFrmPassword.h"
#include "dialogs/UFrmSetup.h"
#include "guardian/Enforcer.h"
#include "winapi/Win32Registry.h"
#include "winapi/Win32SystemApi.h"
#include "winapi/forms/Form.h"
#include "winapi/forms/Timer.h"

namespace guardian {

inline constexpr UINT kTimer1Interval = 200;  // ms

class TfrmAssistant final : public forms::Form {
  // First, so that they outlive the dialogs that use them.
  winapi::Win32Registry registry_;
  winapi::Win32SystemApi system_;

 public:
  explicit TfrmAssistant(forms::TApplication& app);

  Enforcer& Enforcement() { return enforcer_; }

  std::unique_ptr<dialogs::TFrmSetup> FrmSetup;
  std::unique_ptr<dialogs::TFrmPassword> FrmPassword;

 protected:
  void OnTimer(UINT_PTR id) override;

 private:
  void FormCreate();
  void Timer1Timer() { enforcer_.EnforceTick(); }

  Enforcer enforcer_;
  std::unique_ptr<forms::TTimer> Timer1;
};

}  // namespace guardian
