#include "winapi/forms/ListBox.h"

#include <algorithm>

namespace forms {

namespace {
// Room after the longest line, so that its last character is not flush with the border.
constexpr int kExtentMargin = 8;
}  // namespace

TListBox::TListBox(Form& owner, ListBoxDesign design)
    : Control(owner, {.windowClass = L"LISTBOX",
                      .bounds = design.bounds,
                      .style = WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT,
                      .exStyle = WS_EX_CLIENTEDGE,
                      .tabOrder = design.tabOrder}) {}

int TListBox::ItemIndex() const {
  return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0));
}

void TListBox::SetItems(const std::vector<std::wstring>& items) {
  if (items == items_)
    return;
  HWND hwnd = Handle();
  const LRESULT top = SendMessageW(hwnd, LB_GETTOPINDEX, 0, 0);
  const int selected = ItemIndex();
  const std::wstring selectedText =
      selected >= 0 && selected < static_cast<int>(items_.size()) ? items_[selected] : L"";

  SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
  for (const std::wstring& item : items)
    SendMessageW(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  items_ = items;
  if (selected >= 0) {
    auto it = std::find(items_.begin(), items_.end(), selectedText);
    if (it != items_.end())
      SendMessageW(hwnd, LB_SETCURSEL, it - items_.begin(), 0);
  }
  SendMessageW(hwnd, LB_SETTOPINDEX, top, 0);
  FitHorizontalExtent();
  SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void TListBox::FitHorizontalExtent() {
  HWND hwnd = Handle();
  winapi::WindowDc dc(hwnd);
  if (!dc)
    return;
  HGDIOBJ old =
      SelectObject(dc.get(), reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
  int widest = 0;
  for (const std::wstring& item : items_) {
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), item.c_str(), static_cast<int>(item.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  SelectObject(dc.get(), old);
  SendMessageW(hwnd, LB_SETHORIZONTALEXTENT, widest + kExtentMargin, 0);
}

}  // namespace forms
