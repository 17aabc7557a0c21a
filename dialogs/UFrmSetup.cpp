#include "dialogs/UFrmSetup.h"

#include "settings/USysParam.h"

namespace dialogs {

namespace {

constexpr wchar_t kClassName[] = L"TFrmSetup";
constexpr wchar_t kMeetingProgram[] = L"腾讯会议";
constexpr COLORREF kStatusColor = RGB(255, 0, 0);
constexpr UINT_PTR kIdleTimerId = 1;
constexpr UINT kIdleTimerInterval = 1000;  // ms

std::uint32_t LastInputTick() {
  LASTINPUTINFO info{sizeof info, 0};
  return GetLastInputInfo(&info) ? info.dwTime : 0;
}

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

TFrmSetup::TFrmSetup(forms::TApplication& app, settings::Settings& settings,
                     const AutostartPlatform& platform, std::uint32_t idleTimeoutMs)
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
                                    .checked = settings.LockWithoutMeeting()}),
      settings_(settings),
      platform_(platform),
      idle_(idleTimeoutMs) {
  btSave.OnClick = [this] { btSaveClick(); };
  btSave.OnExit = [this] { btSaveExit(); };
  btCancel.OnClick = [this] { btCancelClick(); };
  CreateForm(Design());
  FormCreate();
}

void TFrmSetup::ShowSettingsInForce() {
  lblInfo.SetCaption(L"");
  txtPassword.SetText(L"");
  chkStartup.SetChecked(settings::IsAutoRunRegistered(platform_.registry, platform_.system));
  chkLockWithoutMeeting.SetChecked(settings_.LockWithoutMeeting());
}

void TFrmSetup::FormShow() {
  TGuardedForm::FormShow();
  idle_.Start(GetTickCount(), LastInputTick());
  idleTimer_ = std::make_unique<forms::TTimer>(Handle(), kIdleTimerId, kIdleTimerInterval);
}

void TFrmSetup::FormClose() {
  idleTimer_.reset();
  TGuardedForm::FormClose();
}

bool TFrmSetup::InFront() const {
  const HWND front = GetForegroundWindow();
  // Its own message boxes and file choosers are the dialog too.
  return front != nullptr && (front == Handle() || GetWindow(front, GW_OWNER) == Handle());
}

void TFrmSetup::OnTimer(UINT_PTR id) {
  if (id == kIdleTimerId && idle_.Expired(GetTickCount(), LastInputTick(), InFront()))
    Close();
}

void TFrmSetup::btSaveClick() {
  lblInfo.SetCaption(kStatusSaving);
  lblInfo.SetCaption(SaveSetup(txtPassword.Text(), chkStartup.Checked(),
                               chkLockWithoutMeeting.Checked(), settings_, platform_));
}

}  // namespace dialogs
