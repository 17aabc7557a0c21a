// A top-level form: created once, shown modally or non-modally, hidden rather than destroyed when
// closed. A form is a taskbar-free window, which never shows a taskbar button, unless its design
// asks for one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "winapi/forms/Window.h"

namespace forms {

class TApplication;
class Control;

enum ModalResult : int {
  mrNone = 0,
  mrOk = IDOK,          // 1
  mrCancel = IDCANCEL,  // 2
  mrNo = IDNO,          // 7
  mrClose = 11,
};

enum class BorderStyle { Dialog, None };
enum class Position { Designed, ScreenCenter };

struct FormDesign {
  const wchar_t* className;
  std::wstring caption;
  int clientWidth = 0;
  int clientHeight = 0;
  BorderStyle border = BorderStyle::Dialog;
  Position position = Position::ScreenCenter;
  int left = 0;  // for Position::Designed
  int top = 0;
  const wchar_t* fontFace = L"Tahoma";
  int fontHeight = -11;
  bool stayOnTop = false;
  // The window that owns this form's window: the form stays above it in the z-order, and is
  // destroyed with it. Null: the application's window.
  HWND owner = nullptr;
  // A window of its own in the taskbar, which can be minimised there; only for a program whose
  // application window does not carry the button.
  bool taskbarButton = false;
  HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
};

class Form : public Window {
 public:
  explicit Form(TApplication& app) : app_(app) {}

  void Show();
  void Hide();
  // Runs FormClose and hides the form; in a modal loop it ends the loop with mrCancel.
  void Close();
  int ShowModal();
  bool Visible() const { return IsWindowVisible(Handle()) != FALSE; }

  int ModalResult = mrNone;
  HFONT Font() const { return font_.get(); }
  TApplication& Application() const { return app_; }

 protected:
  // Creates the window with its client area exactly as designed, then the windows of the controls
  // declared so far, in tab order.
  void CreateForm(const FormDesign& design);

  virtual void FormShow() {}
  virtual void FormClose() {}
  // WM_COMMAND from a child control (id, notification code, control window).
  virtual void OnCommand(int /*id*/, int /*code*/, HWND /*control*/) {}
  virtual void OnTimer(UINT_PTR /*id*/) {}
  // Drawing of the form's own surface (frames and the like) under its controls.
  virtual void OnPaint(HDC /*dc*/) {}
  // Lets a form colour a label; answer null for the default.
  virtual HBRUSH OnCtlColorStatic(HDC /*dc*/, HWND /*control*/) { return nullptr; }

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class Control;
  // Control ids start above IDOK and IDCANCEL, which stand for Enter and Escape.
  int RegisterControl(Control& control);
  void UnregisterControl(Control& control);
  Control* FindControl(HWND hwnd) const;
  void CreateControls();
  void DialogKey(UINT key);
  void Activated();
  // The enabled window it owns that keeps this form disabled, if any.
  HWND ModalOwnedWindow() const;

  void HideApplicationWindow();

  TApplication& app_;
  static constexpr int kFirstControlId = 100;
  std::vector<Control*> controls_;
  int nextControlId_ = kFirstControlId;
  HWND lastFocus_ = nullptr;
  winapi::UniqueHfont font_;
  bool stayOnTop_ = false;
  bool inModal_ = false;
};

}  // namespace forms
