#include "dialogs/UFrmPassword.h"

#include "settings/StoredPassword.h"

namespace dialogs {

namespace {

constexpr wchar_t kClassName[] = L"TFrmPassword";

forms::FormDesign Design() {
  forms::FormDesign d{kClassName};
  d.caption = L"输入解锁密码";
  d.clientWidth = 327;
  d.clientHeight = 111;
  d.fontFace = L"Tahoma";
  d.fontHeight = -11;
  // Opened over the always-on-top setup dialog it must show above it, not behind.
  d.stayOnTop = true;
  return d;
}

}  // namespace

TFrmPassword::TFrmPassword(forms::TApplication& app, winapi::Registry& registry)
    : TGuardedForm(app),
      Label1(*this, {.caption = L"请输入解锁密码：", .bounds = {32, 24, 96, 13}}),
      txtPassword(*this, {.bounds = {134, 21, 163, 21}, .tabOrder = 0, .passwordChar = L'*'}),
      btSave(*this,
             {.caption = L"确定", .bounds = {132, 63, 75, 25}, .tabOrder = 1, .isDefault = true}),
      btCancel(*this, {.caption = L"取消",
                       .bounds = {222, 63, 75, 25},
                       .tabOrder = 2,
                       .isCancel = true,
                       .modalResult = forms::mrClose,
                       .visible = false}),
      registry_(registry) {
  btSave.OnClick = [this] { btSaveClick(); };
  CreateForm(Design());
  FormCreate();
}

void TFrmPassword::btSaveClick() {
  ModalResult = settings::CheckPassword(txtPassword.Text(), registry_) ? forms::mrOk : forms::mrNo;
}

}  // namespace dialogs
