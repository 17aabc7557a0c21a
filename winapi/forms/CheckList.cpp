#include "winapi/forms/CheckList.h"

#include "winapi/forms/ListViewClass.h"

namespace forms {

namespace {

// The state images that LVS_EX_CHECKBOXES gives every line: 1 a clear box, 2 a ticked one.
constexpr UINT kClearBox = 1;
constexpr UINT kTickedBox = 2;

}  // namespace

TCheckList::TCheckList(Form& owner, CheckListDesign design)
    : Control(owner, {.windowClass = ListViewClass(),
                      .bounds = design.bounds,
                      .style = LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL,
                      .exStyle = WS_EX_CLIENTEDGE,
                      .tabOrder = design.tabOrder}) {}

void TCheckList::Created() {
  HWND hwnd = Handle();
  SendMessageW(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  // One column as wide as the list, less the scroll bar that a long list brings.
  RECT client{};
  GetClientRect(hwnd, &client);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = client.right - GetSystemMetrics(SM_CXVSCROLL);
  SendMessageW(hwnd, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

void TCheckList::SetItems(const std::vector<CheckListItem>& items) {
  HWND hwnd = Handle();
  SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hwnd, LVM_DELETEALLITEMS, 0, 0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<wchar_t*>(items[i].text.c_str());
    const auto index =
        static_cast<int>(SendMessageW(hwnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    SetChecked(index, items[i].checked);
  }
  // The space bar ticks the line with the focus: the first one, until the user moves on.
  LVITEMW focus{};
  focus.state = LVIS_FOCUSED;
  focus.stateMask = LVIS_FOCUSED;
  SendMessageW(hwnd, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focus));
  SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
}

int TCheckList::Count() const {
  return static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0));
}

bool TCheckList::Checked(int index) const {
  if (index < 0 || index >= Count())
    return false;
  const auto state =
      static_cast<UINT>(SendMessageW(Handle(), LVM_GETITEMSTATE, index, LVIS_STATEIMAGEMASK));
  return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(kTickedBox);
}

void TCheckList::SetChecked(int index, bool checked) {
  LVITEMW item{};
  item.state = INDEXTOSTATEIMAGEMASK(checked ? kTickedBox : kClearBox);
  item.stateMask = LVIS_STATEIMAGEMASK;
  SendMessageW(Handle(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
}

}  // namespace forms
