// The application object: its hidden top-level window (which would carry the taskbar button), the
// main form, and the message loop with dialog keys (Tab, Enter, Escape) for our forms.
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
  // Waits for one message and handles it; false once termination was requested.
  bool HandleMessage();

 private:
  class AppWindow;

  winapi::Win32WindowManager windowManager_;
  std::unique_ptr<AppWindow> window_;
  std::vector<std::unique_ptr<Form>> forms_;
  Form* mainForm_ = nullptr;
  bool terminated_ = false;
};

}  // namespace forms
