#include "dialogs/OpenLink.h"

namespace dialogs {

bool OpenLink(winapi::Shell& shell, winapi::Hwnd owner, const wchar_t* url) {
  if (shell.TokenElevation() == winapi::Elevation::NotElevated)
    return shell.ShellExecuteW(owner, url);
  // No fallback to this process's ShellExecute: an unopened link is safer than an elevated browser.
  return shell.ShellExecuteAsDesktopUser(url);
}

}  // namespace dialogs
