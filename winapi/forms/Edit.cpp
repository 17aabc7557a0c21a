#include "winapi/forms/Edit.h"

namespace forms {

TEdit::TEdit(Form& owner, EditDesign design)
    : Control(owner, {.windowClass = L"EDIT",
                      .bounds = design.bounds,
                      .style = static_cast<DWORD>(ES_LEFT | ES_AUTOHSCROLL |
                                                  (design.passwordChar != L'\0' ? ES_PASSWORD : 0) |
                                                  (design.readOnly ? ES_READONLY : 0)),
                      .exStyle = WS_EX_CLIENTEDGE,
                      .tabOrder = design.tabOrder}),
      passwordChar_(design.passwordChar) {}

void TEdit::Created() {
  // The classic control's own default mask differs between versions; the design names one.
  if (passwordChar_ != L'\0')
    SendMessageW(Handle(), EM_SETPASSWORDCHAR, passwordChar_, 0);
}

}  // namespace forms
