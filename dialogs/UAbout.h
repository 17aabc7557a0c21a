// AboutBox: product name, version, purpose and the homepage link. Shown without a password and
// not exempt from the guard, so the meeting window covers it within a tick.
#pragma once

#include "winapi/forms/Button.h"
#include "winapi/forms/Form.h"
#include "winapi/forms/Image.h"
#include "winapi/forms/Label.h"
#include "winapi/forms/Panel.h"
#include "winapi/Shell.h"

namespace dialogs {

class TAboutBox final : public forms::Form {
 public:
  // The shell opens the homepage link; it must outlive the box.
  TAboutBox(forms::TApplication& app, winapi::Shell& shell);

  forms::TPanel Panel1;
  forms::TImage ProgramIcon;
  forms::TLabel ProductName;
  forms::TLabel Version;
  forms::TLabel Credit;
  forms::TLabel Label1;
  forms::TLabel Comments;
  forms::TButton OKButton;

 protected:
  void OnPaint(HDC dc) override { Panel1.Paint(dc); }

 private:
  void Label1Click();
  void OKButtonClick() { Close(); }

  winapi::Shell& shell_;
};

}  // namespace dialogs
