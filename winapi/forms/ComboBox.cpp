#include "winapi/forms/ComboBox.h"

#include <vector>

namespace forms {

namespace {
// Items visible in the open list before it scrolls.
constexpr int kDropDownCount = 8;
constexpr int kHeightAttempts = 3;

int ClosedHeight(HWND combo) {
  RECT r{};
  GetWindowRect(combo, &r);
  return static_cast<int>(r.bottom - r.top);
}

}  // namespace

TComboBox::TComboBox(Form& owner, ComboBoxDesign design)
    : Control(owner, {.windowClass = L"COMBOBOX",
                      .bounds = design.bounds,
                      .style = CBS_DROPDOWNLIST | WS_VSCROLL,
                      .tabOrder = design.tabOrder}),
      combo_(std::move(design)) {}

void TComboBox::Created() {
  HWND hwnd = Handle();
  for (const std::wstring& item : combo_.items) {
    SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  SendMessageW(hwnd, CB_SETCURSEL, combo_.itemIndex, 0);

  // The window's height is that of the open list; the closed box follows its selection field.
  const int itemHeight = static_cast<int>(SendMessageW(hwnd, CB_GETITEMHEIGHT, 0, 0));
  const int openHeight = combo_.bounds.height + kDropDownCount * itemHeight + 2;
  SetWindowPos(hwnd, nullptr, 0, 0, combo_.bounds.width, openHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Systems differ in how the requested field height maps to the box's height, so ask and
  // correct until the box has the designed height.
  int requested = static_cast<int>(SendMessageW(hwnd, CB_GETITEMHEIGHT, -1, 0));
  for (int attempt = 0; attempt < kHeightAttempts; ++attempt) {
    const int excess = ClosedHeight(hwnd) - combo_.bounds.height;
    if (excess == 0)
      break;
    requested -= excess;
    SendMessageW(hwnd, CB_SETITEMHEIGHT, -1, requested);
  }
}

int TComboBox::ItemIndex() const {
  return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

std::wstring TComboBox::SelectedText() const {
  const int index = ItemIndex();
  if (index < 0)
    return L"";
  std::vector<wchar_t> buffer(SendMessageW(Handle(), CB_GETLBTEXTLEN, index, 0) + 1);
  SendMessageW(Handle(), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
  return buffer.data();
}

}  // namespace forms
