// The application object: its hidden top-level window (which would carry the taskbar button), the
// main form, and the message loop with dialog keys (Tab, Enter, Escape) for our forms and the
// loop timers (winapi/forms/LoopTimer.h).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "winapi/Win32WindowManager.h"
#include "winapi/forms/Window.h"

namespace forms {

class Form;
class TLoopTimer;

class TApplication {
 public:
  TApplication();
  ~TApplication();

  void Initialize();
  // False: the taskbar button belongs to the application window, which every form then hides.
  bool MainFormOnTaskBar = true;
  void SetTitle(const std::wstring& title);

  HWND Handle() const;
  winapi::WindowManager& WindowManager() { return windowManager_; }

  // The first form created becomes the main form, shown by Run.
  template <typename T, typename... Args>
  T& CreateForm(Args&&... args) {
    auto form = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& ref = *form;
    if (mainForm_ == nullptr)
      mainForm_ = &ref;
    forms_.push_back(std::move(form));
    return ref;
  }
  Form* MainForm() const { return mainForm_; }

  void Run();
  // Runs until Terminate, whatever escapes: an error fails only the message it came with.
  void RunContained();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Waits for one message or loop timer's tick and handles it; false once termination was
  // requested. The loop timers' stand-ins are set again before it returns, for the caller may
  // now run a loop of its own.
  bool HandleMessage();

  // For TLoopTimer, which registers for as long as it lives.
  void AddLoopTimer(TLoopTimer* timer);
  void RemoveLoopTimer(TLoopTimer* timer);

 private:
  class AppWindow;

  // HandleMessage without setting the stand-ins again: for Run, which waits again at once.
  bool Step();
  void StandIns(bool on);
  // The handles the loop waits for, made again whenever a loop timer comes or goes.
  void WaitFor();

  winapi::Win32WindowManager windowManager_;
  std::unique_ptr<AppWindow> window_;
  std::vector<std::unique_ptr<Form>> forms_;
  Form* mainForm_ = nullptr;
  bool terminated_ = false;
  std::vector<TLoopTimer*> loopTimers_;
  std::vector<HANDLE> waitHandles_;
  // The timer of each of those handles, in the same order.
  std::vector<TLoopTimer*> waitTimers_;
};

}  // namespace forms
