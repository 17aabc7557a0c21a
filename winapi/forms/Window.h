// A window owned by a C++ object: the window procedure is a static thunk that finds the object
// through GWLP_USERDATA and forwards to HandleMessage.
#pragma once

#include <windows.h>

#include "winapi/Win32Handles.h"

namespace forms {

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND Handle() const { return hwnd_.get(); }
  static Window* FromHandle(HWND hwnd);

 protected:
  struct CreateArgs {
    const wchar_t* className;
    const wchar_t* caption = L"";
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT bounds{};
    HWND parent = nullptr;
    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  };
  // Called from the most derived constructor, so that messages sent during creation already
  // reach its HandleMessage.
  bool CreateHandle(const CreateArgs& args);

  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(Handle(), message, wParam, lParam);
  }

 private:
  static LRESULT CALLBACK Thunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  winapi::UniqueHwnd hwnd_;
};

}  // namespace forms
