// FrmHash (StudyFence.exe /hash): the administrator types the unlock password twice, masked, and
// gets its stored form in a read-only field to select or copy, for the installers' PASSWORDHASH.
// It stores nothing, and is no guarded form: it is not shown while the PC is guarded.
#pragma once

#include "winapi/forms/Button.h"
#include "winapi/forms/Edit.h"
#include "winapi/forms/Form.h"
#include "winapi/forms/Label.h"

namespace dialogs {

class TFrmHash final : public forms::Form {
 public:
  explicit TFrmHash(forms::TApplication& app);

  forms::TLabel lblPassword;
  forms::TEdit txtPassword;
  forms::TLabel lblAgain;
  forms::TEdit txtAgain;
  forms::TLabel lblStored;
  forms::TEdit txtStored;
  forms::TButton btMake;
  forms::TButton btCopy;
  forms::TButton btClose;
  forms::TLabel lblInfo;

 protected:
  void FormClose() override;

 private:
  void btMakeClick();
  void btCopyClick();
};

}  // namespace dialogs
