// A list of rows in columns with headers, one row of which the user may select: a list view of
// the common controls in report view, which tells when the selection changes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "winapi/forms/Control.h"

namespace forms {

struct ListViewColumn {
  std::wstring header;
  int width = 0;  // 0: what the columns before leave of the list's width
};

struct ListViewDesign {
  Bounds bounds;
  int tabOrder = kNoTabStop;
  std::vector<ListViewColumn> columns;
};

class TListView final : public Control {
 public:
  TListView(Form& owner, ListViewDesign design);

  // The rows in the order given, each with one text per column; none selected.
  void SetRows(const std::vector<std::vector<std::wstring>>& rows);
  int Count() const;
  int ItemIndex() const;  // -1: none selected
  // Selects the row and scrolls it into view.
  void Select(int row);

  // After the selected row changed, by the user or by Select; ItemIndex says which it is now.
  std::function<void()> OnSelect;

 protected:
  void Created() override;
  void Notified(const NMHDR& header) override;

 private:
  std::vector<ListViewColumn> columns_;
};

}  // namespace forms
