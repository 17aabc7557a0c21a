// A list of text lines in the order given, one of which the user may select. Another program can
// read the lines (LB_GETTEXT), unlike a list view's.
#pragma once

#include <string>
#include <vector>

#include "winapi/forms/Control.h"

namespace forms {

struct ListBoxDesign {
  Bounds bounds;
  int tabOrder = kNoTabStop;
};

class TListBox final : public Control {
 public:
  TListBox(Form& owner, ListBoxDesign design);

  // Rewrites the list only when the lines differ from those shown, so that a list refreshed
  // often neither flickers nor loses its place: the scroll position stays, and so does the
  // selected line wherever it moved to.
  void SetItems(const std::vector<std::wstring>& items);
  const std::vector<std::wstring>& Items() const { return items_; }
  int ItemIndex() const;  // -1: none selected

 private:
  // Lets the list scroll sideways to its longest line.
  void FitHorizontalExtent();

  std::vector<std::wstring> items_;
};

}  // namespace forms
