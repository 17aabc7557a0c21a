#include "winapi/forms/PopupMenu.h"

#include <utility>

namespace forms {

namespace {

class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

TPopupMenu::TPopupMenu(HWND owner) : owner_(owner), menu_(CreatePopupMenu()) {
  // Without a menu (out of window-manager resources) Popup does nothing; the owner keeps running.
}

void TPopupMenu::AddItem(const std::wstring& caption, ClickHandler onClick) {
  const UINT command = kFirstCommand + static_cast<UINT>(handlers_.size());
  handlers_.push_back(std::move(onClick));
  // A failed append only leaves the item out of the menu.
  AppendMenuW(menu_.get(), MF_STRING, command, caption.c_str());
}

void TPopupMenu::AddSeparator() {
  AppendMenuW(menu_.get(), MF_SEPARATOR, 0, nullptr);
}

void TPopupMenu::Popup(int x, int y) {
  if (busy_ || !menu_)
    return;
  BusyScope busy(busy_);

  // A menu closes on a click elsewhere only while its owner is the foreground window.
  SetForegroundWindow(owner_);
  const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0 ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  // The choice comes back here rather than as a WM_COMMAND to the owner.
  const UINT command = static_cast<UINT>(TrackPopupMenu(
      menu_.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | align, x, y, 0, owner_, nullptr));
  // The owner needs a message after the menu, or the next menu opened from the notification area
  // may close at once.
  PostMessageW(owner_, WM_NULL, 0, 0);

  if (command < kFirstCommand || command - kFirstCommand >= handlers_.size())
    return;
  // A copy: the handler may add items, which moves the vector.
  const ClickHandler handler = handlers_[command - kFirstCommand];
  if (handler)
    handler();
}

}  // namespace forms
