#include "winapi/forms/Control.h"

#include <vector>

#include "winapi/forms/Form.h"

namespace forms {

Control::Control(Form& owner, ControlDesign design)
    : owner_(owner),
      design_(std::move(design)),
      id_(owner.RegisterControl(*this)),
      tabOrder_(design_.tabOrder) {}

Control::~Control() {
  owner_.UnregisterControl(*this);
}

void Control::CreateWindowFor(HWND parent, HFONT formFont) {
  DWORD style = WS_CHILD | design_.style;
  if (design_.visible)
    style |= WS_VISIBLE;
  if (design_.tabOrder != kNoTabStop)
    style |= WS_TABSTOP;
  const Bounds& b = design_.bounds;
  hwnd_ = CreateWindowExW(design_.exStyle, design_.windowClass, design_.text.c_str(), style, b.left,
                          b.top, b.width, b.height, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                          GetModuleHandleW(nullptr), nullptr);
  HFONT font = formFont;
  if (design_.font.face != nullptr) {
    font_.reset(CreateFontW(design_.font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, design_.font.face));
    font = font_.get();
  }
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  Created();
}

std::wstring Control::Text() const {
  std::vector<wchar_t> buffer(GetWindowTextLengthW(hwnd_) + 1);
  const int n = GetWindowTextW(hwnd_, buffer.data(), static_cast<int>(buffer.size()));
  return std::wstring(buffer.data(), n);
}

void Control::SetText(const std::wstring& text) {
  SetWindowTextW(hwnd_, text.c_str());
}

}  // namespace forms
