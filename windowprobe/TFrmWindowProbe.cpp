#include "windowprobe/TFrmWindowProbe.h"

#include "windowprobe/WindowProbeTexts.h"
#include "winapi/forms/Application.h"

namespace windowprobe {

namespace {

constexpr wchar_t kClassName[] = L"TFrmWindowProbe";
constexpr UINT_PTR kTimer1Id = 1;
constexpr COLORREF kStatusColor = RGB(0, 0, 160);

forms::FormDesign Design() {
  forms::FormDesign d{kClassName};
  d.caption = kCaption;
  d.clientWidth = 600;
  d.clientHeight = 470;
  d.fontFace = L"宋体";
  d.fontHeight = -12;
  d.taskbarButton = true;
  return d;
}

// A field rewritten five times a second would flicker and lose the user's selection in it.
void SetIfChanged(forms::Control& control, const std::wstring& text) {
  if (control.Text() != text)
    control.SetText(text);
}

}  // namespace

TFrmWindowProbe::TFrmWindowProbe(forms::TApplication& app)
    : forms::Form(app),
      lblHeading(*this, {.bounds = {12, 12, 576, 14}}),
      lblHandle(*this, {.caption = kHandleLabel, .bounds = {12, 39, 48, 14}}),
      txtHandle(*this, {.bounds = {64, 36, 180, 20}, .tabOrder = 0, .readOnly = true}),
      lblTitle(*this, {.caption = kTitleLabel, .bounds = {12, 65, 48, 14}}),
      txtTitle(*this, {.bounds = {64, 62, 524, 20}, .tabOrder = 1, .readOnly = true}),
      lblClass(*this, {.caption = kClassLabel, .bounds = {12, 91, 48, 14}}),
      txtClass(*this, {.bounds = {64, 88, 524, 20}, .tabOrder = 2, .readOnly = true}),
      lblChildren(*this, {.caption = kChildrenLabel, .bounds = {12, 120, 576, 14}}),
      lstChildren(*this, {.bounds = {12, 138, 576, 220}, .tabOrder = 3}),
      lblFind(*this, {.caption = kFindLabel, .bounds = {12, 373, 84, 14}}),
      txtFind(*this, {.bounds = {96, 370, 240, 20}, .tabOrder = 4}),
      btFindTitle(*this, {.caption = kFindByTitle,
                          .bounds = {344, 368, 84, 25},
                          .tabOrder = 5,
                          .isDefault = true}),
      btFindHandle(*this, {.caption = kFindByHandle, .bounds = {432, 368, 84, 25}, .tabOrder = 6}),
      btClear(*this, {.caption = kClearLookUp, .bounds = {520, 368, 68, 25}, .tabOrder = 7}),
      btRelease(*this, {.caption = kReleaseButton, .bounds = {96, 404, 96, 25}, .tabOrder = 8}),
      btMaximize(*this, {.caption = kMaximizeButton, .bounds = {200, 404, 96, 25}, .tabOrder = 9}),
      lblInfo(*this, {.bounds = {12, 444, 576, 14}, .color = kStatusColor}),
      probe_(app.WindowManager(), GetCurrentProcessId()) {
  btFindTitle.OnClick = [this] { Report(probe_.LookUpByTitle(txtFind.Text())); };
  btFindHandle.OnClick = [this] { Report(probe_.LookUpByHandle(txtFind.Text())); };
  btClear.OnClick = [this] { Report(probe_.ClearLookUp()); };
  btRelease.OnClick = [this] { Report(probe_.Release()); };
  btMaximize.OnClick = [this] { Report(probe_.Maximize()); };
  CreateForm(Design());
  Timer1 = std::make_unique<forms::TTimer>(Handle(), kTimer1Id, kRefreshInterval);
}

void TFrmWindowProbe::FormClose() {
  Application().Terminate();
}

void TFrmWindowProbe::OnTimer(UINT_PTR id) {
  if (id == kTimer1Id)
    Timer1Timer();
}

void TFrmWindowProbe::Timer1Timer() {
  WindowView view = probe_.Refresh();
  if (view == shown_)
    return;
  SetIfChanged(lblHeading, view.heading);
  SetIfChanged(txtHandle, view.handle);
  SetIfChanged(txtTitle, view.title);
  SetIfChanged(txtClass, view.className);
  lstChildren.SetItems(view.children);
  shown_ = std::move(view);
}

void TFrmWindowProbe::Report(const std::wstring& status) {
  lblInfo.SetCaption(status);
  Timer1Timer();
}

}  // namespace windowprobe
