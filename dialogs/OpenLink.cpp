#include "dialogs/OpenLink.h"

namespace dialogs {

bool OpenLink(winapi::Shell& shell, winapi::Hwnd owner, const wchar_t* url) {
  switch (shell.TokenElevationType()) {
    case winapi::ElevationType::Default:
    case winapi::ElevationType::Limited:
      return shell.ShellExecuteW(owner, url);
    case winapi::ElevationType::Full:
    case winapi::ElevationType::Unknown:
      break;
  }
  // No fallback to this process's ShellExecute: an unopened link is safer than an elevated browser.
  return shell.ShellExecuteAsDesktopUser(url);
}

}  // namespace dialogs
