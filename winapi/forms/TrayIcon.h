// The program's icon in the notification area, owned by a form window: shown from construction to
// destruction, shown again when the shell restarts, and a right click opens its pop-up menu. It
// never shows a balloon; a left click does nothing.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

#include "winapi/Win32Handles.h"

namespace forms {

class TPopupMenu;

// The callback message the controller's tray icon reports on.
inline constexpr UINT kTrayIconMessage = WM_APP + 1;
// The program's icon in its resources.
inline constexpr WORD kProgramIconId = 1;

class TTrayIcon {
 public:
  // The icon comes from iconModule's resources (null: this program). The owner window must outlive
  // this object and forward its messages to HandleMessage.
  TTrayIcon(HWND owner, UINT callbackMessage, const std::wstring& hint,
            HINSTANCE iconModule = nullptr);
  ~TTrayIcon();
  TTrayIcon(const TTrayIcon&) = delete;
  TTrayIcon& operator=(const TTrayIcon&) = delete;

  // Opened by a right click on the icon; not owned.
  TPopupMenu* PopupMenu = nullptr;
  // Runs after the icon was added again for a restarted shell.
  std::function<void()> OnTaskbarCreated;

  // True when the message was the icon's (its callback or the shell's restart) and is handled.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // The hint shown over the icon; the shell is told only when it changes.
  void SetHint(const std::wstring& hint);
  const std::wstring& Hint() const { return hint_; }

  // Whether the shell took the icon the last time it was added.
  bool Shown() const { return shown_; }
  UINT Id() const { return kIconId; }

 private:
  static constexpr UINT kIconId = 1;
  static constexpr int kIconSize = 16;
  static constexpr size_t kMaxTip = 128;  // NOTIFYICONDATAW::szTip, with its terminator

  NOTIFYICONDATAW Data(UINT flags) const;
  void Add();

  HWND owner_;
  UINT callbackMessage_;
  std::wstring hint_;
  winapi::UniqueHicon icon_;
  UINT taskbarCreated_;
  bool shown_ = false;
};

}  // namespace forms
