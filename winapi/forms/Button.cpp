#include "winapi/forms/Button.h"

#include "winapi/forms/Form.h"

namespace forms {

TButton::TButton(Form& owner, ButtonDesign design)
    : Control(owner, {.windowClass = L"BUTTON",
                      .text = std::move(design.caption),
                      .bounds = design.bounds,
                      // BS_NOTIFY: without it the button reports no focus changes.
                      .style = static_cast<DWORD>(
                          (design.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY),
                      .tabOrder = design.tabOrder,
                      .visible = design.visible}),
      isDefault_(design.isDefault),
      isCancel_(design.isCancel),
      modalResult_(design.modalResult) {}

void TButton::Click() {
  if (modalResult_ != mrNone)
    Owner().ModalResult = modalResult_;
  if (OnClick)
    OnClick();
}

bool TButton::DialogKey(UINT key, const Control* focused) {
  // A focused button takes Enter from the default one, as in a dialog box.
  const bool buttonFocused = dynamic_cast<const TButton*>(focused) != nullptr;
  const bool active = focused == this || (isDefault_ && !buttonFocused);
  const bool mine = (key == VK_RETURN && active) || (key == VK_ESCAPE && isCancel_);
  if (!mine || !CanFocus())
    return false;
  Click();
  return true;
}

void TButton::Notify(int code) {
  switch (code) {
    case BN_CLICKED:
      Click();
      break;
    case BN_KILLFOCUS: {
      // The focus has already moved. Only a move to another control of the form is an exit: the
      // form losing the activation (to another program, say) leaves its state alone.
      HWND to = GetFocus();
      if (OnExit && to != nullptr && IsChild(Owner().Handle(), to))
        OnExit();
      break;
    }
    default:
      break;
  }
}

}  // namespace forms
