#include "dialogs/UAbout.h"

#include <string>

#include "dialogs/OpenLink.h"
#include "settings/ProductInfo.h"
#include "winapi/forms/Application.h"

namespace dialogs {

namespace {

constexpr wchar_t kClassName[] = L"TAboutBox";
constexpr int kProgramIconResource = 1;
constexpr wchar_t kHomepagePrefix[] = L"主页：";
constexpr wchar_t kComments[] =
    L"说明：该软件是为家长提供一个工具，让孩子上网课的时候只能看网课程序，其他程序无法显示，"
    L"目前只支持腾讯会议";
constexpr forms::Bounds kPanelBounds{8, 8, 281, 161};

forms::FormDesign Design() {
  forms::FormDesign d{kClassName};
  d.caption = L"About";
  d.clientWidth = 298;
  d.clientHeight = 213;
  d.fontFace = L"宋体";
  d.fontHeight = -12;
  return d;
}

}  // namespace

TAboutBox::TAboutBox(forms::TApplication& app, winapi::Shell& shell)
    : forms::Form(app),
      Panel1(kPanelBounds),
      ProgramIcon(*this, Panel1.Inside({8, 8, 65, 57}), kProgramIconResource),
      ProductName(*this,
                  {.caption = settings::kProductName, .bounds = Panel1.Inside({88, 16, 105, 13})}),
      Version(*this,
              {.caption = settings::kVersionText, .bounds = Panel1.Inside({88, 40, 105, 13})}),
      Credit(*this, {.caption = settings::kCreditLine, .bounds = Panel1.Inside({8, 71, 249, 13})}),
      Label1(*this, {.caption = std::wstring(kHomepagePrefix) + settings::kHomepageUrl,
                     .bounds = Panel1.Inside({8, 85, 249, 13})}),
      Comments(
          *this,
          {.caption = kComments, .bounds = Panel1.Inside({8, 104, 249, 52}), .wordWrap = true}),
      OKButton(*this, {.caption = L"OK",
                       .bounds = {111, 180, 75, 25},
                       .tabOrder = 0,
                       .isDefault = true,
                       .modalResult = forms::mrOk}),
      shell_(shell) {
  Label1.OnClick = [this] { Label1Click(); };
  OKButton.OnClick = [this] { OKButtonClick(); };
  CreateForm(Design());
}

void TAboutBox::Label1Click() {
  // A link that does not open is not worth a message: the label shows the address.
  OpenLink(shell_, Application().Handle(), settings::kHomepageUrl);
}

}  // namespace dialogs
