#include "winapi/forms/ListView.h"

#include "winapi/forms/ListViewClass.h"

namespace forms {

TListView::TListView(Form& owner, ListViewDesign design)
    : Control(owner, {.windowClass = ListViewClass(),
                      .bounds = design.bounds,
                      // The selection stays in sight while the parent goes to a button for it.
                      .style = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                      .exStyle = WS_EX_CLIENTEDGE,
                      .tabOrder = design.tabOrder}),
      columns_(std::move(design.columns)) {}

void TListView::Created() {
  HWND hwnd = Handle();
  SendMessageW(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  // The rest for a column without a width, less the scroll bar that a long list brings.
  RECT client{};
  GetClientRect(hwnd, &client);
  int left = client.right - GetSystemMetrics(SM_CXVSCROLL);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(columns_[i].header.c_str());
    column.cx = columns_[i].width != 0 ? columns_[i].width : left;
    left -= column.cx;
    SendMessageW(hwnd, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
}

void TListView::SetRows(const std::vector<std::vector<std::wstring>>& rows) {
  HWND hwnd = Handle();
  SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hwnd, LVM_DELETEALLITEMS, 0, 0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t column = 0; column < rows[i].size() && column < columns_.size(); ++column) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(i);
      item.iSubItem = static_cast<int>(column);
      item.pszText = const_cast<wchar_t*>(rows[i][column].c_str());
      // The row comes with its first column; the others are set on it.
      SendMessageW(hwnd, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0,
                   reinterpret_cast<LPARAM>(&item));
    }
  }
  SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void TListView::Notified(const NMHDR& header) {
  if (header.code != LVN_ITEMCHANGED || !OnSelect)
    return;
  const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
  if ((change.uChanged & LVIF_STATE) != 0 &&
      ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) != 0) {
    OnSelect();
  }
}

int TListView::Count() const {
  return static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0));
}

int TListView::ItemIndex() const {
  return static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, -1, LVNI_SELECTED));
}

void TListView::Select(int row) {
  LVITEMW item{};
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(Handle(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  SendMessageW(Handle(), LVM_ENSUREVISIBLE, row, FALSE);
}

}  // namespace forms
