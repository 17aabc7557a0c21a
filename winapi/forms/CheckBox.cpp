#include "winapi/forms/CheckBox.h"

namespace forms {

TCheckBox::TCheckBox(Form& owner, CheckBoxDesign design)
    : Control(owner, {.windowClass = L"BUTTON",
                      .text = std::move(design.caption),
                      .bounds = design.bounds,
                      .style = BS_AUTOCHECKBOX,
                      .tabOrder = design.tabOrder}),
      initiallyChecked_(design.checked) {}

bool TCheckBox::Checked() const {
  return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool checked) {
  SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace forms
