#include "winapi/forms/Application.h"

#include "winapi/forms/Boundary.h"
#include "winapi/forms/Form.h"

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
  while (HandleMessage()) {
  }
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
  if (terminated_)
    return false;
  MSG msg;
  if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
    terminated_ = true;
    return false;
  }
  // Dialog keys are keyboard messages; everything else (the timer's five a second above all) goes
  // straight to its window without the look-ups.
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

}  // namespace forms
