// The probe's window: the window shown (the foreground one or one looked up), refreshed every
// 200 ms, its child windows, the look-up field and the two requests. Closing it ends the program.
#pragma once

#include <memory>

#include "windowprobe/WindowProbe.h"
#include "winapi/forms/Button.h"
#include "winapi/forms/Edit.h"
#include "winapi/forms/Form.h"
#include "winapi/forms/Label.h"
#include "winapi/forms/ListBox.h"
#include "winapi/forms/Timer.h"

namespace windowprobe {

inline constexpr UINT kRefreshInterval = 200;  // ms

class TFrmWindowProbe final : public forms::Form {
 public:
  explicit TFrmWindowProbe(forms::TApplication& app);

  forms::TLabel lblHeading;
  forms::TLabel lblHandle;
  forms::TEdit txtHandle;
  forms::TLabel lblTitle;
  forms::TEdit txtTitle;
  forms::TLabel lblClass;
  forms::TEdit txtClass;
  forms::TLabel lblChildren;
  forms::TListBox lstChildren;
  forms::TLabel lblFind;
  forms::TEdit txtFind;
  forms::TButton btFindTitle;
  forms::TButton btFindHandle;
  forms::TButton btClear;
  forms::TButton btRelease;
  forms::TButton btMaximize;
  forms::TLabel lblInfo;

 protected:
  void FormShow() override { Timer1Timer(); }
  void FormClose() override;
  void OnTimer(UINT_PTR id) override;

 private:
  void Timer1Timer();
  // After a button: the status line, and the fields at once rather than at the next tick.
  void Report(const std::wstring& status);

  WindowProbe probe_;
  WindowView shown_;
  std::unique_ptr<forms::TTimer> Timer1;
};

}  // namespace windowprobe
