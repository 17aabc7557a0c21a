// A single-line edit box, optionally showing every character as a password character, or read-only
// (its text can still be selected and copied).
#pragma once

#include "winapi/forms/Control.h"

namespace forms {

struct EditDesign {
  Bounds bounds;
  int tabOrder = kNoTabStop;
  wchar_t passwordChar = L'\0';  // none: the text is shown as typed
  bool readOnly = false;
};

class TEdit final : public Control {
 public:
  TEdit(Form& owner, EditDesign design);

  void Clear() { SetText(L""); }

 protected:
  void Created() override;

 private:
  wchar_t passwordChar_;
};

}  // namespace forms
