#include "winapi/forms/Application.h"

#include "winapi/forms/Boundary.h"
#include "winapi/forms/Form.h"
#include "winapi/forms/LoopTimer.h"

namespace forms {

namespace {
constexpr wchar_t kAppWindowClass[] = L"TApplication";
}

class TApplication::AppWindow final : public Window {
 public:
  AppWindow() {
    CreateArgs args{kAppWindowClass};
    args.style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
    CreateHandle(args);
  }
};

TApplication::TApplication() = default;

// Forms go first: they may still talk to the application window while they are destroyed.
TApplication::~TApplication() {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
    it->reset();
  forms_.clear();
}

void TApplication::Initialize() {
  if (!window_)
    window_ = std::make_unique<AppWindow>();
}

HWND TApplication::Handle() const {
  return window_ ? window_->Handle() : nullptr;
}

void TApplication::SetTitle(const std::wstring& title) {
  SetWindowTextW(Handle(), title.c_str());
}

void TApplication::Run() {
  if (mainForm_ != nullptr)
    mainForm_->Show();
  while (Step()) {
  }
  // Whatever runs after the loop, the timers go on.
  StandIns(true);
}

void TApplication::RunContained() {
  while (!terminated_) {
    ContainErrors(
        [&] {
          Run();
          return 0;
        },
        0, "the message loop");
  }
}

void TApplication::Terminate() {
  terminated_ = true;
  PostQuitMessage(0);
}

bool TApplication::HandleMessage() {
  const bool handled = Step();
  StandIns(true);
  return handled;
}

bool TApplication::Step() {
  if (terminated_)
    return false;
  const std::vector<HANDLE>& handles = waitHandles_;
  MSG msg;
  for (;;) {
    // Our wait sees the timers from here on.
    StandIns(false);
    // Input already seen but not taken counts too: the message just taken may have left more.
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(static_cast<DWORD>(handles.size()), handles.data(), INFINITE,
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke < WAIT_OBJECT_0 + handles.size()) {
      waitTimers_[woke - WAIT_OBJECT_0]->Elapsed();
      return true;
    }
    // From here on a modal loop that is not ours may run: inside the message handed out, and
    // inside the look itself, which handles sent messages (the shell sends the tray icon's
    // clicks, and the menu opens there) and window events.
    StandIns(true);
    if (woke == WAIT_OBJECT_0 + handles.size()) {
      // Those leave nothing to take.
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        break;
      continue;
    }
    // The wait failed: the stand-ins carry the timers, and the loop waits as a plain one.
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
      terminated_ = true;
      return false;
    }
    break;
  }
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return false;
  }
  // Dialog keys are keyboard messages; everything else goes straight to its window without the
  // look-ups.
  if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    if (dynamic_cast<Form*>(Window::FromHandle(root)) != nullptr && IsDialogMessageW(root, &msg)) {
      return true;
    }
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

void TApplication::StandIns(bool on) {
  for (TLoopTimer* timer : loopTimers_)
    timer->StandIn(on);
}

void TApplication::AddLoopTimer(TLoopTimer* timer) {
  loopTimers_.push_back(timer);
  WaitFor();
}

void TApplication::RemoveLoopTimer(TLoopTimer* timer) {
  std::erase(loopTimers_, timer);
  WaitFor();
}

void TApplication::WaitFor() {
  waitHandles_.clear();
  waitTimers_.clear();
  for (TLoopTimer* timer : loopTimers_) {
    if (timer->WaitHandle() != nullptr) {
      waitHandles_.push_back(timer->WaitHandle());
      waitTimers_.push_back(timer);
    }
  }
}

}  // namespace forms
