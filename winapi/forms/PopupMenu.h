// A pop-up menu owned by a window: items in the order added, each with its click handler, which
// runs once the menu has closed.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "winapi/Win32Handles.h"

namespace forms {

class TPopupMenu {
 public:
  using ClickHandler = std::function<void()>;

  explicit TPopupMenu(HWND owner);
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  void AddItem(const std::wstring& caption, ClickHandler onClick);
  void AddSeparator();

  // Shows the menu with its corner at (x, y), in screen coordinates, and runs the chosen item's
  // handler after the menu is gone. While an earlier Popup still runs (its menu is open, or a
  // handler such as a modal dialog has not returned yet), it does nothing: the handler must not
  // destroy this menu.
  void Popup(int x, int y);

  // For reading the items back.
  HMENU Handle() const { return menu_.get(); }

 private:
  // Command 0 is TrackPopupMenu's answer for "nothing chosen".
  static constexpr UINT kFirstCommand = 1;

  HWND owner_;
  winapi::UniqueHmenu menu_;
  std::vector<ClickHandler> handlers_;  // handlers_[i] belongs to command kFirstCommand + i
  bool busy_ = false;
};

}  // namespace forms
