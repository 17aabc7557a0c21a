#include "winapi/forms/Window.h"

#include "winapi/forms/Boundary.h"

namespace forms {

Window::~Window() {
  // Messages sent while the window is destroyed must not reach a half-destroyed object.
  if (hwnd_)
    SetWindowLongPtrW(hwnd_.get(), GWLP_USERDATA, 0);
}

Window* Window::FromHandle(HWND hwnd) {
  if (hwnd == nullptr)
    return nullptr;
  // Only our own classes use this thunk; anything else (controls, other programs) is not ours.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) != &Window::Thunk) {
    return nullptr;
  }
  return reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

bool Window::CreateHandle(const CreateArgs& args) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExW(instance, args.className, &wc)) {
    wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Window::Thunk;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = args.background;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.lpszClassName = args.className;
    RegisterClassExW(&wc);
  }
  const RECT& b = args.bounds;
  HWND hwnd =
      CreateWindowExW(args.exStyle, args.className, args.caption, args.style, b.left, b.top,
                      b.right - b.left, b.bottom - b.top, args.parent, nullptr, instance, this);
  return hwnd != nullptr;
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultHandler(message, wParam, lParam);
}

LRESULT CALLBACK Window::Thunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_.reset(hwnd);
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr)
    return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_.release();
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  // A handler that fails has not handled its message; the window and the program go on.
  return ContainErrors([&] { return self->HandleMessage(message, wParam, lParam); }, LRESULT{0},
                       "handling a window message");
}

}  // namespace forms
