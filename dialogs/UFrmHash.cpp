#include "dialogs/UFrmHash.h"

#include "dialogs/HashForm.h"
#include "winapi/Win32Clipboard.h"
#include "winapi/forms/Application.h"

namespace dialogs {

namespace {

constexpr wchar_t kClassName[] = L"TFrmHash";
constexpr COLORREF kStatusColor = RGB(255, 0, 0);

// The setup dialog's look; wide enough for the whole stored form (91 characters, wider ones among
// them).
forms::FormDesign Design() {
  forms::FormDesign d{kClassName};
  d.caption = L"StudyFence密码存储形式";
  d.clientWidth = 760;
  d.clientHeight = 180;
  d.fontFace = L"宋体";
  d.fontHeight = -12;
  // A program of its own, started from a command prompt or Explorer: it may be found again.
  d.taskbarButton = true;
  return d;
}

}  // namespace

TFrmHash::TFrmHash(forms::TApplication& app)
    : forms::Form(app),
      lblPassword(*this, {.caption = L"设置密码：", .bounds = {24, 24, 60, 12}}),
      txtPassword(*this, {.bounds = {90, 21, 200, 21}, .tabOrder = 0, .passwordChar = L'*'}),
      lblAgain(*this, {.caption = L"确认密码：", .bounds = {24, 56, 60, 12}}),
      txtAgain(*this, {.bounds = {90, 53, 200, 21}, .tabOrder = 1, .passwordChar = L'*'}),
      lblStored(*this, {.caption = L"存储形式：", .bounds = {24, 88, 60, 12}}),
      txtStored(*this, {.bounds = {90, 85, 650, 21}, .tabOrder = 3, .readOnly = true}),
      btMake(*this,
             {.caption = L"生成", .bounds = {90, 121, 75, 25}, .tabOrder = 2, .isDefault = true}),
      btCopy(*this, {.caption = L"复制", .bounds = {584, 121, 75, 25}, .tabOrder = 4}),
      btClose(*this,
              {.caption = L"关闭", .bounds = {665, 121, 75, 25}, .tabOrder = 5, .isCancel = true}),
      lblInfo(*this,
              {.bounds = {24, 157, 716, 13}, .font = {L"Tahoma", -11}, .color = kStatusColor}) {
  btMake.OnClick = [this] { btMakeClick(); };
  btCopy.OnClick = [this] { btCopyClick(); };
  btClose.OnClick = [this] { Close(); };
  CreateForm(Design());
  btCopy.SetEnabled(false);
}

void TFrmHash::FormClose() {
  Application().Terminate();
}

void TFrmHash::btMakeClick() {
  const HashAnswer answer = MakeStoredForm(txtPassword.Text(), txtAgain.Text());
  txtStored.SetText(answer.stored);
  btCopy.SetEnabled(!answer.stored.empty());
  lblInfo.SetCaption(answer.status);
  if (answer.stored.empty()) {
    // Typed again from the start, as the setup dialog's refusal asks.
    txtPassword.Clear();
    txtAgain.Clear();
    txtPassword.SetFocus();
  }
}

void TFrmHash::btCopyClick() {
  const long error = winapi::CopyTextToClipboard(Handle(), txtStored.Text());
  lblInfo.SetCaption(error == 0 ? std::wstring(kStatusCopied) : CopyFailedText(error));
}

}  // namespace dialogs
