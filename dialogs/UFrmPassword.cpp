#include "dialogs/UFrmPassword.h"

#include "dialogs/PromptTexts.h"
#include "settings/StoredPassword.h"

namespace dialogs {

namespace {

constexpr wchar_t kClassName[] = L"TFrmPassword";
constexpr COLORREF kStatusColor = RGB(255, 0, 0);
constexpr UINT_PTR kGateTimerId = 1;
constexpr UINT kGateTimerInterval = 1000;  // ms: the countdown is in seconds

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

TFrmPassword::TFrmPassword(forms::TApplication& app, settings::Settings& settings,
                           winapi::Clock& clock)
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
      // Under the buttons, its left edge on the label's.
      lblInfo(*this,
              {.bounds = {32, 94, 265, 13}, .font = {L"Tahoma", -11}, .color = kStatusColor}),
      settings_(settings),
      clock_(clock) {
  btSave.OnClick = [this] { btSaveClick(); };
  CreateForm(Design());
  FormCreate();
}

void TFrmPassword::FormShow() {
  TGuardedForm::FormShow();
  ShowGate();
  gateTimer_ = std::make_unique<forms::TTimer>(Handle(), kGateTimerId, kGateTimerInterval);
}

void TFrmPassword::FormClose() {
  gateTimer_.reset();
  TGuardedForm::FormClose();
}

void TFrmPassword::OnTimer(UINT_PTR id) {
  if (id == kGateTimerId)
    ShowGate();
}

void TFrmPassword::ShowGate() {
  const std::uint64_t now = clock_.Now();
  settings::BoundWait(settings_, now);
  const settings::EntryGate gate = settings::GateAt(settings_, now);
  std::wstring text;
  if (gate.damaged) {
    text = kPromptDamaged;
  } else if (gate.secondsLeft > 0) {
    text = PromptWaitText(gate.secondsLeft);
  }
  if (lblInfo.Caption() != text)
    lblInfo.SetCaption(text);
}

void TFrmPassword::btSaveClick() {
  const settings::Attempts before = settings_.attempts();
  const settings::UnlockAnswer answer =
      settings::CheckPassword(txtPassword.Text(), settings_, clock_.Now());
  if (OnChecked)
    OnChecked(answer, before);
  switch (answer) {
    case settings::UnlockAnswer::Unlocked:
      ModalResult = forms::mrOk;
      break;
    case settings::UnlockAnswer::Wrong:
      ModalResult = forms::mrNo;
      break;
    case settings::UnlockAnswer::Refused:
      // Stays open and says why; the entry was not looked at.
      txtPassword.Clear();
      ShowGate();
      break;
  }
}

}  // namespace dialogs
