// A child control of a form: a window of one of the system's control classes, placed at its
// designed position and size. The form creates the controls' windows in tab order once its own
// window exists, and routes their notifications and colour requests back to them.
#pragma once

#include <windows.h>

#include <string>

#include "winapi/Win32Handles.h"

namespace forms {

class Form;

struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// A font of the control's own instead of the form's.
struct FontDesign {
  const wchar_t* face = nullptr;  // null: the form's font
  int height = 0;
};

// Not a tab stop: labels and the like.
inline constexpr int kNoTabStop = -1;

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  HWND Handle() const { return hwnd_; }
  int Id() const { return id_; }
  int TabOrder() const { return tabOrder_; }

  std::wstring Text() const;
  void SetText(const std::wstring& text);
  bool Visible() const { return IsWindowVisible(hwnd_) != FALSE; }
  // Visible and enabled: what the dialog keys need of a button before they press it.
  bool CanFocus() const { return Visible() && IsWindowEnabled(hwnd_) != FALSE; }
  // A disabled control is greyed and takes neither the mouse nor the keyboard.
  bool Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
  void SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }
  void SetFocus() { ::SetFocus(hwnd_); }

 protected:
  struct ControlDesign {
    const wchar_t* windowClass;
    std::wstring text;
    Bounds bounds;
    DWORD style = 0;  // besides WS_CHILD, WS_VISIBLE and WS_TABSTOP, which follow from below
    DWORD exStyle = 0;
    int tabOrder = kNoTabStop;
    bool visible = true;
    FontDesign font;
  };

  Control(Form& owner, ControlDesign design);

  Form& Owner() const { return owner_; }

  // After the window exists: what the window class cannot be told at creation.
  virtual void Created() {}
  // A WM_COMMAND notification code from this control.
  virtual void Notify(int /*code*/) {}
  // A WM_NOTIFY from this control (the common controls' way of telling).
  virtual void Notified(const NMHDR& /*header*/) {}
  // WM_CTLCOLOR* for this control; null leaves the default colours.
  virtual HBRUSH CtlColor(HDC /*dc*/) { return nullptr; }

 private:
  friend class Form;
  void CreateWindowFor(HWND parent, HFONT formFont);

  Form& owner_;
  ControlDesign design_;
  HWND hwnd_ = nullptr;  // destroyed with the form's window
  int id_;
  int tabOrder_;
  winapi::UniqueHfont font_;
};

}  // namespace forms
