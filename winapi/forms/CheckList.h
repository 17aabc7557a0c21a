// A list of lines, each with a box that the user ticks and clears with the mouse or the space bar:
// a list view of the common controls in report view, with one column and no header.
#pragma once

#include <string>
#include <vector>

#include "winapi/forms/Control.h"

namespace forms {

struct CheckListItem {
  std::wstring text;
  bool checked = false;
};

struct CheckListDesign {
  Bounds bounds;
  int tabOrder = kNoTabStop;
};

class TCheckList final : public Control {
 public:
  TCheckList(Form& owner, CheckListDesign design);

  // The lines in the order given, each ticked as it says.
  void SetItems(const std::vector<CheckListItem>& items);
  int Count() const;
  // A line out of range is not ticked.
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);

 protected:
  void Created() override;
};

}  // namespace forms
