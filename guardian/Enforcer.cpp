#include "guardian/Enforcer.h"

#include <cwchar>

#include "guardian/CoverLayout.h"
#include "guardian/TakeForeground.h"

namespace guardian {

using winapi::Hwnd;

void Enforcer::EnforceTick() {
  if (!classTime_) {
    // Not looked for until the next lesson: what is found then is asked about afresh.
    foundAtLastLook_ = false;
    FreeThePc();
    return;
  }
  freed_ = false;
  ++ticks_;
  meetingRectRead_ = false;
  // Once a tick: every rule of this tick follows the same look at the front.
  foreHwnd = wm_.GetForegroundWindow();
  // On every tick: also while the setup dialog is open and while no meeting window exists.
  MinimizeTaskManagerInFront();
  FindMeetingWindow();
  if (DesktopsAvailable())
    BringToDesktopInView(
        {PromptShowing() ? PromptWindow() : nullptr, SetupShowing() ? SetupWindow() : nullptr});
  MeetingWindow meeting = MeetingWindowState();
  if (meeting == MeetingWindow::Gone && meetingPresent_)
    Note(record::Kind::MeetingLost);
  meetingPresent_ = meeting == MeetingWindow::Present;
  // Not while the parent has the settings open: the meeting window is released then.
  if (meeting == MeetingWindow::Present && !SetupShowing() && !sight_.Check(wm_, hwndFind))
    meeting = MeetingWindow::Gone;
  if (meetingPresent_ && sight_.JustPutRight())
    Note(record::Kind::MeetingPutRight);
  const LockReason lock = DecideLock(
      {.passwordStored = settings_ != nullptr && settings_->PasswordStored(),
       .setupOpen = SetupShowing(),
       .meetingWindow = meeting,
       .lockWithoutMeeting = settings_ == nullptr || settings_->LockWithoutMeeting(),
       .meetingOnOtherDesktop = meeting == MeetingWindow::Present && MeetingOnOtherDesktop()});
  if (lock == LockReason::OtherDesktop && !otherDesktop_)
    Note(record::Kind::DesktopCovered);
  otherDesktop_ = lock == LockReason::OtherDesktop;
  if (lock != LockReason::None) {
    LockScreens(lock);
    return;
  }
  if (hwndFind == nullptr) {
    Uncover();
    return;
  }

  if (SetupShowing()) {
    // The setup dialog may open on any monitor.
    Uncover();
    // Let go without the activation, tick after tick: activated, the meeting window would take
    // the keyboard from the dialog the parent types in (Wine hands it over at once).
    wm_.SetWindowPos(hwndFind, winapi::kHwndNoTopmost, 0, 0, 0, 0,
                     kForeignZOrderFlags | winapi::kSwpNoActivate);
    wm_.SetWindowPos(
        SetupWindow(), winapi::kHwndTopmost, 0, 0, 0, 0,
        ParentWorksAboveSetup() ? kZOrderFlags | winapi::kSwpNoActivate : kZOrderFlags);
    // The prompt, opened from the tray over the setup dialog, disables it: it must stay above,
    // or the parent faces a dead dialog with the prompt hidden behind it.
    if (PromptShowing())
      wm_.SetWindowPos(PromptWindow(), winapi::kHwndTopmost, 0, 0, 0, 0, kZOrderFlags);
    return;
  }

  const Front front = Classify();
  const bool allowed = Exempt(front);
  // A closed meeting window with the lock off leaves the PC free.
  const bool putAway = meeting == MeetingWindow::Present;
  // Before the rest of the tick: the window stays in front until its program has taken the
  // request, and what follows does not decide it.
  if (putAway)
    MinimizeFront(front);
  if (!allowed) {
    wm_.SetWindowPos(hwndFind, winapi::kHwndTopmost, 0, 0, 0, 0, kForeignZOrderFlags);
  } else if (front == Front::MeetingProgram) {
    // Right beneath it, out of the always-on-top group: pinned by an earlier tick, the meeting
    // window would still cover the meeting program's chat or dialog.
    wm_.SetWindowPos(hwndFind, foreHwnd, 0, 0, 0, 0, kForeignZOrderFlags | winapi::kSwpNoActivate);
  }
  // Independent of the exemption: a minimised meeting window is restored even behind the taskbar.
  // Not while another window of the meeting program or an allowed program is in front: the request
  // activates the meeting window, which would take that window out of use.
  if (front != Front::MeetingProgram && !MeetingFullScreen()) {
    wm_.PostMessageW(hwndFind, winapi::kWmSysCommand, winapi::kScMaximize, 0);
  }
  // Before the prompt, which goes above.
  // Neither raised nor put beneath another window this tick: the look at the taskbar still holds.
  GuardCovers(CoversGoOnTop(allowed), allowed && front != Front::MeetingProgram);
  if (PromptShowing()) {
    wm_.SetWindowPos(PromptWindow(), winapi::kHwndTopmost, 0, 0, 0, 0, kZOrderFlags);
  }
  if (putAway)
    KeepKeyboardFrom(front);
}

bool Enforcer::ParentWorksAboveSetup() {
  const Hwnd front = foreHwnd;
  if (front == nullptr || front == SetupWindow())
    return false;
  return (PromptShowing() && front == PromptWindow()) || wm_.RootOwner(front) == SetupWindow();
}

void Enforcer::FreeThePc() {
  if (!freed_ && hwndFind != nullptr)
    wm_.SetWindowPos(hwndFind, winapi::kHwndNoTopmost, 0, 0, 0, 0, kForeignZOrderFlags);
  freed_ = true;
  Uncover();
}

bool Enforcer::Guarding() const {
  return classTime_ && settings_ != nullptr && settings_->PasswordStored() && !SetupShowing();
}

void Enforcer::PutAway(Front front, bool toMeetingWindow) {
  MinimizeFront(front);
  if (toMeetingWindow)
    KeepKeyboardFrom(front);
}

void Enforcer::MinimizeFront(Front front) {
  if (!Guarding() || !Minimized(front))
    return;
  // The owner goes with its dialogs; minimised alone, an owned window would leave it in front.
  const winapi::Hwnd root = wm_.RootOwner(foreHwnd);
  AskToMinimize(root != nullptr ? root : foreHwnd);
  // Once the request is out: the record waits, the window in front does not.
  Note(record::Kind::ProgramMinimised, owners_ != nullptr ? owners_->ProgramNameOf(foreHwnd) : L"");
}

void Enforcer::AskToMinimize(Hwnd window) {
  // Sent, not posted: the window's program handles it before what the rest of the tick brings it
  // (losing the foreground), which would come first otherwise; and the guard still does not wait.
  wm_.SendNotifyMessageW(window, winapi::kWmSysCommand, winapi::kScMinimize, 0);
}

void Enforcer::KeepKeyboardFrom(Front front) {
  // A window that refuses to be minimised stays behind the raised meeting window, without the
  // keyboard.
  if (Guarding() && LosesForeground(front))
    TakeForeground(wm_, hwndFind);
}

void Enforcer::LockScreens(LockReason reason) {
  const Front front = Classify();
  const bool allowed = Exempt(front);
  if (covers_ != nullptr) {
    RefreshTrayWnd();
    // A hidden taskbar (Wine shows none outside its virtual desktop) leaves nothing to keep free.
    winapi::Rect taskbar;
    const bool taskbarShown =
        TrayWnd != nullptr && wm_.IsWindowVisible(TrayWnd) && wm_.GetWindowRect(TrayWnd, taskbar);
    const bool canStart = program_ != nullptr && program_->CanStart();
    PlaceCovers(LockLayout(Monitors(), taskbarShown ? &taskbar : nullptr),
                NoticeFor(reason, canStart, byTimetable_), CoversGoOnTop(allowed));
  }
  // The parent answers it over the locked screens.
  if (PromptShowing()) {
    wm_.SetWindowPos(PromptWindow(), winapi::kHwndTopmost, 0, 0, 0, 0, kZOrderFlags);
  }
  // No meeting window in view to take the keyboard: the covers never take it.
  PutAway(front, /*toMeetingWindow=*/false);
}

MeetingWindow Enforcer::MeetingWindowState() {
  if (hwndFind == nullptr)
    return MeetingWindow::NeverSeen;
  // Just found by the look for it: there, without asking again.
  if (foundAtLastLook_)
    return MeetingWindow::Present;
  return wm_.IsWindow(hwndFind) ? MeetingWindow::Present : MeetingWindow::Gone;
}

bool Enforcer::MeetingOnOtherDesktop() {
  // Unanswered (the window just closed, say) counts as in view: the guard goes on as before.
  return DesktopsAvailable() && desktops_->IsWindowOnCurrentVirtualDesktop(hwndFind) == false;
}

void Enforcer::BringToDesktopInView(const std::vector<Hwnd>& windows) {
  if (!DesktopsAvailable())
    return;
  std::optional<winapi::DesktopId> target;
  for (Hwnd window : windows) {
    // Windows shown on every desktop answer true, and need no move.
    if (window == nullptr || desktops_->IsWindowOnCurrentVirtualDesktop(window) != false)
      continue;
    if (!target && !(target = DesktopInView()))
      return;
    // Refused, it stays where it is; the next tick asks again.
    desktops_->MoveWindowToDesktop(window, *target);
  }
}

std::optional<winapi::DesktopId> Enforcer::DesktopInView() {
  // The manager names no desktop in view, but the window in front is on it. On an empty new
  // desktop only the shell's windows, which are on every desktop, can be in front: the covers
  // follow as soon as the first window opened there comes to the front.
  const Hwnd front = wm_.GetForegroundWindow();
  if (front == nullptr || desktops_->IsWindowOnCurrentVirtualDesktop(front) != true)
    return std::nullopt;
  return desktops_->GetWindowDesktopId(front);
}

bool Enforcer::CoversGoOnTop(bool allowed) const {
  // The exempt windows other than the meeting window are the parent's, and so is the tray menu:
  // the covers stay below them while they are in front.
  return !allowed || (foreHwnd == hwndFind && !trayMenuOpen);
}

Hwnd Enforcer::FirstWithMeetingTitle() {
  trayLook_ = TrayLook::None;
  // While the covers are up the taskbar is kept above them, at the top of the z-order: the search
  // then starts below it, with the same answer and without asking for the taskbar's title, and
  // the same question tells that the taskbar is still there.
  if (TrayWnd != nullptr && coveredMonitors_ > 0) {
    bool exists = false;
    const Hwnd above = wm_.WindowAbove(TrayWnd, exists);
    trayLook_ = !exists ? TrayLook::Gone : above == nullptr ? TrayLook::AtTop : TrayLook::There;
    if (exists && above == nullptr)
      return wm_.FindWindowExW(nullptr, TrayWnd, nullptr, kMeetingTitle);
  }
  return wm_.FindWindowW(nullptr, kMeetingTitle);
}

void Enforcer::FindMeetingWindow() {
  // Found at the look before this one and at this one: the same window all along, whose program
  // cannot have changed.
  const Hwnd foundBefore = foundAtLastLook_ ? hwndFind : nullptr;
  foundAtLastLook_ = false;
  Hwnd candidate = FirstWithMeetingTitle();
  while (candidate != nullptr) {
    // A look-alike from another folder is passed over as if it were not there.
    if (wm_.FindWindowExW(candidate, nullptr, kMeetingChildClass, nullptr) != nullptr) {
      if (program_ == nullptr || program_->Owns(candidate, candidate == foundBefore)) {
        if (candidate != hwndFind)
          Note(record::Kind::MeetingFound);
        hwndFind = candidate;
        foundAtLastLook_ = true;
        return;
      }
      if (candidate != lastLookAlike_) {
        Note(record::Kind::LookAlikeIgnored,
             owners_ != nullptr ? owners_->ProgramNameOf(candidate) : L"");
        lastLookAlike_ = candidate;
      }
    }
    candidate = wm_.FindWindowExW(nullptr, candidate, nullptr, kMeetingTitle);
  }
  // No match: the last meeting window found stays; calls on a closed window have no effect.
}

bool Enforcer::MinimizeTaskManager() {
  foreHwnd = wm_.GetForegroundWindow();
  return MinimizeTaskManagerInFront();
}

bool Enforcer::MinimizeTaskManagerInFront() {
  // A window in front known to be another spares the search: the common case, tick after tick.
  if (foreHwnd == nullptr || foreHwnd == hwndFind || foreHwnd == SetupWindow() ||
      foreHwnd == PromptWindow())
    return false;
  taskHwnd = wm_.FindWindowW(kTaskManagerClass, nullptr);
  if (taskHwnd != nullptr && taskHwnd == foreHwnd) {
    AskToMinimize(taskHwnd);
    Note(record::Kind::TaskManagerMinimised);
    return true;
  }
  return false;
}

void Enforcer::FindTrayWnd() {
  // Once the shell is gone any program can make a window of the taskbar's class, which would then
  // be let be in front and kept above the covers: only Windows' own is the taskbar.
  TrayWnd = nullptr;
  for (Hwnd w = wm_.FindWindowExW(nullptr, nullptr, kTaskbarClass, nullptr); w != nullptr;
       w = wm_.FindWindowExW(nullptr, w, kTaskbarClass, nullptr)) {
    if (owners_ == nullptr || owners_->IsWindowsProgram(w)) {
      TrayWnd = w;
      break;
    }
  }
  // What was seen of the one known before says nothing of this one.
  trayLook_ = TrayLook::None;
}

void Enforcer::RefreshTrayWnd() {
  if (trayLookTick_ == ticks_)
    return;
  trayLookTick_ = ticks_;
  // The search for the meeting window may have asked already this tick.
  const bool there = trayLook_ == TrayLook::None ? TrayWnd != nullptr && wm_.IsWindow(TrayWnd)
                                                 : trayLook_ != TrayLook::Gone;
  if (!there)
    FindTrayWnd();
}

Front Enforcer::ClassifyFront() {
  foreHwnd = wm_.GetForegroundWindow();
  trayLookTick_ = kNoTick;
  trayLook_ = TrayLook::None;
  return Classify();
}

Front Enforcer::Classify() {
  // The tray menu is in the always-on-top group too: a meeting window raised while it is open
  // would hide it, and the parent would choose blind.
  if (trayMenuOpen)
    return Front::Shell;
  if (foreHwnd == nullptr)
    return Front::Nothing;
  if (foreHwnd == hwndFind)
    return Front::MeetingWindow;
  if (foreHwnd == PromptWindow() || foreHwnd == SetupWindow())
    return Front::Dialog;
  RefreshTrayWnd();
  if (foreHwnd == TrayWnd)
    return Front::Shell;
  wchar_t className[winapi::kClassNameMax + 1] = {};
  wm_.GetClassNameW(foreHwnd, className, winapi::kClassNameMax);
  const auto is = [&](const wchar_t* name) { return std::wcscmp(className, name) == 0; };
  // Any program can give its window one of these classes: only Windows' own count.
  const auto windows = [&] { return owners_ == nullptr || owners_->IsWindowsProgram(foreHwnd); };
  if (is(kTaskManagerClass))
    return Front::TaskManager;
  if ((is(kOverflowClass) || is(kWineTrayClass)) && windows())
    return Front::Shell;
  for (const wchar_t* name : kInputMethodClasses) {
    if (is(name) && windows())
      return Front::InputMethod;
  }
  for (const wchar_t* name : kDesktopClasses) {
    if (is(name) && windows())
      return Front::Desktop;
  }
  if (owners_ == nullptr)
    return Front::Other;
  switch (owners_->OwnerOf(foreHwnd)) {
    case Owner::ThisProcess:
      return Front::OwnWindow;
    case Owner::ThisProgram:
      return Front::Dialog;
    case Owner::Allowed:
      return Front::MeetingProgram;
    case Owner::Other:
      break;
  }
  return Front::Other;
}

bool Enforcer::IsFullScreen() {
  meetingRectRead_ = false;
  return MeetingFullScreen();
}

bool Enforcer::MeetingFullScreen() {
  // The meeting window's own monitor: with one monitor that is the desktop. A closed meeting
  // window has neither, and is not full screen: the requests on it go on, to no effect.
  winapi::Rect window;
  winapi::Rect monitor;
  if (!MeetingRect(window) || !MeetingMonitor(monitor))
    return false;
  return window.left <= monitor.left && window.top <= monitor.top &&
         window.right >= monitor.right && window.bottom >= monitor.bottom - kBottomAllowance;
}

bool Enforcer::MeetingRect(winapi::Rect& rect) {
  if (!meetingRectRead_) {
    meetingRectRead_ = true;
    meetingRectKnown_ = wm_.GetWindowRect(hwndFind, meetingRect_);
  }
  rect = meetingRect_;
  return meetingRectKnown_;
}

bool Enforcer::MeetingMonitor(winapi::Rect& monitor) {
  winapi::Rect window;
  if (!MeetingRect(window))
    return false;
  if (MonitorOverlappedMost(Monitors(), window, monitor))
    return true;
  // On no monitor (minimised, say): the system knows where it goes back to.
  return wm_.MonitorRectOf(hwndFind, monitor);
}

const winapi::MonitorList& Enforcer::Monitors() {
  // Asked again on a display change, and now and then in case its message was lost.
  if (!monitorsKnown_ || ticks_ - monitorsTick_ >= kMonitorsAskedEvery) {
    monitors_ = wm_.MonitorRects();
    monitorsKnown_ = true;
    monitorsTick_ = ticks_;
  }
  return monitors_;
}

void Enforcer::GuardCovers(bool raise, bool zOrderKept) {
  if (covers_ == nullptr)
    return;
  const winapi::MonitorList& monitors = Monitors();
  winapi::Rect meetingMonitor;
  // One monitor needs no cover, and then no question about the meeting window's.
  const bool onMonitor = monitors.size() > 1 && MeetingMonitor(meetingMonitor);
  const winapi::MonitorList covers = CoverLayout(monitors, onMonitor ? &meetingMonitor : nullptr);
  const auto covered = static_cast<std::size_t>(covers.size());
  // The taskbar the covers leave above them.
  if (covered > 0)
    RefreshTrayWnd();
  if (covered > 0 && coveredMonitors_ != covered)
    Note(record::Kind::MonitorCovered, L"", static_cast<std::uint32_t>(covered));
  coveredMonitors_ = covered;
  PlaceCovers(covers, {}, raise, zOrderKept && trayLook_ == TrayLook::AtTop);
}

void Enforcer::PlaceCovers(const winapi::MonitorList& rects, const CoverNotice& notice, bool raise,
                           bool trayOnTop) {
  const bool raised = covers_->Place(rects, notice, raise, {TrayWnd, trayOnTop});
  if (DesktopsAvailable())
    BringToDesktopInView(covers_->Windows());
  // A cover may span the taskbar's monitor, the taskbar too: the taskbar goes back above the
  // covers, so that the tray stays reachable.
  if (raised && TrayWnd != nullptr) {
    wm_.SetWindowPos(TrayWnd, winapi::kHwndTopmost, 0, 0, 0, 0,
                     kForeignZOrderFlags | winapi::kSwpNoActivate);
  }
}

void Enforcer::Note(record::Kind kind, std::wstring detail, std::uint32_t number) {
  if (recorder_ != nullptr)
    recorder_->Note(kind, std::move(detail), number);
}

void Enforcer::Uncover() {
  coveredMonitors_ = 0;
  if (covers_ != nullptr)
    covers_->Place({}, {}, false, {});
}

}  // namespace guardian
