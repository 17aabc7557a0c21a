#include "winapi/forms/TrayIcon.h"

#include <windowsx.h>

#include "winapi/forms/PopupMenu.h"

namespace forms {

TTrayIcon::TTrayIcon(HWND owner, UINT callbackMessage, const std::wstring& hint,
                     HINSTANCE iconModule)
    : owner_(owner),
      callbackMessage_(callbackMessage),
      hint_(hint),
      // Without the icon resource the shell shows an empty square; the menu still works.
      icon_(static_cast<HICON>(LoadImageW(
          iconModule != nullptr ? iconModule : GetModuleHandleW(nullptr),
          MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, kIconSize, kIconSize, LR_DEFAULTCOLOR))),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {
  // The program runs elevated, and a restarted shell runs at a lower integrity level, whose
  // broadcast Windows drops unless let through. A failure only loses the icon's return.
  ChangeWindowMessageFilterEx(owner_, taskbarCreated_, MSGFLT_ALLOW, nullptr);
  Add();
}

TTrayIcon::~TTrayIcon() {
  NOTIFYICONDATAW data = Data(0);
  Shell_NotifyIconW(NIM_DELETE, &data);
}

NOTIFYICONDATAW TTrayIcon::Data(UINT flags) const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner_;
  data.uID = kIconId;
  data.uFlags = flags;
  data.uCallbackMessage = callbackMessage_;
  data.hIcon = icon_.get();
  hint_.copy(data.szTip, kMaxTip - 1);
  return data;
}

void TTrayIcon::Add() {
  // NIF_SHOWTIP: with version 4 the shell shows the hint only when asked to.
  NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP);
  // A shell that is not up yet refuses the icon; its "TaskbarCreated" brings us back here.
  shown_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
  if (!shown_)
    return;
  // Version 4 reports a right click (and the keyboard's menu key) as WM_CONTEXTMENU, with the
  // icon's position.
  data.uVersion = NOTIFYICON_VERSION_4;
  Shell_NotifyIconW(NIM_SETVERSION, &data);
}

void TTrayIcon::SetHint(const std::wstring& hint) {
  if (hint == hint_)
    return;
  hint_ = hint;
  NOTIFYICONDATAW data = Data(NIF_TIP | NIF_SHOWTIP);
  // A shell without the icon gets the new hint when it is added again.
  if (shown_)
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

bool TTrayIcon::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == taskbarCreated_) {
    // A restarted shell has forgotten every icon.
    Add();
    if (OnTaskbarCreated)
      OnTaskbarCreated();
    return true;
  }
  if (message != callbackMessage_)
    return false;
  if (HIWORD(lParam) != kIconId)
    return true;
  switch (LOWORD(lParam)) {
    case WM_CONTEXTMENU:
      if (PopupMenu != nullptr)
        PopupMenu->Popup(GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam));
      break;
    default:
      // Left clicks, pointer moves and the hint's own notifications need nothing from us.
      break;
  }
  return true;
}

}  // namespace forms
