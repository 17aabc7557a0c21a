#include "dialogs/UFrmSetup.h"

#include "dialogs/SetupSave.h"
#include "settings/USysParam.h"

namespace dialogs {

namespace {

constexpr wchar_t kClassName[] = L"TFrmSetup";
constexpr wchar_t kMeetingProgram[] = L"腾讯会议";
constexpr COLORREF kStatusColor = RGB(255, 0, 0);

forms::FormDesign Design() {
  forms::FormDesign d{kClassName};
  d.caption = L"StudyFence设置";
  d.clientWidth = 363;
  d.clientHeight = 191;
  d.fontFace = L"宋体";
  d.fontHeight = -12;
  d.stayOnTop = true;
  return d;
}

}  // namespace

TFrmSetup::TFrmSetup(forms::TApplication& app, winapi::Registry& registry,
                     winapi::SystemApi& system, winapi::TaskScheduler& tasks)
    : TGuardedForm(app),
      lblPassword(*this, {.caption = L"设置密码：", .bounds = {56, 24, 60, 12}}),
      Label1(*this, {.caption = L"允许程序：", .bounds = {56, 64, 60, 12}}),
      lblInfo(*this,
              {.bounds = {24, 168, 305, 13}, .font = {L"Tahoma", -11}, .color = kStatusColor}),
      txtPassword(*this, {.bounds = {122, 21, 207, 20}, .tabOrder = 0, .passwordChar = L'*'}),
      cmbAllowApp(*this, {.bounds = {122, 61, 207, 20},
                          .tabOrder = 1,
                          .items = {kMeetingProgram},
                          .itemIndex = 0}),
      btSave(*this,
             {.caption = L"保存", .bounds = {152, 140, 75, 25}, .tabOrder = 2, .isDefault = true}),
      btCancel(*this,
               {.caption = L"关闭", .bounds = {254, 140, 75, 25}, .tabOrder = 3, .isCancel = true}),
      chkStartup(
          *this,
          {.caption = L"开机启动", .bounds = {122, 105, 97, 17}, .tabOrder = 4, .checked = true}),
      // In the row of 开机启动, its right edge on the fields'.
      chkLockWithoutMeeting(*this, {.caption = L"无会议时锁屏",
                                    .bounds = {232, 105, 97, 17},
                                    .tabOrder = 5,
                                    .checked = settings::sysLockWithoutMeeting}),
      registry_(registry),
      system_(system),
      tasks_(tasks) {
  btSave.OnClick = [this] { btSaveClick(); };
  btSave.OnExit = [this] { btSaveExit(); };
  btCancel.OnClick = [this] { btCancelClick(); };
  CreateForm(Design());
  FormCreate();
}

void TFrmSetup::btSaveClick() {
  lblInfo.SetCaption(kStatusSaving);
  lblInfo.SetCaption(SaveSetup(txtPassword.Text(), chkStartup.Checked(),
                               chkLockWithoutMeeting.Checked(), registry_, system_, tasks_));
}

}  // namespace dialogs
