// The shell operations on the real Windows shell.
#pragma once

#include "winapi/Shell.h"

namespace winapi {

// The desktop-shell path uses COM: the calling thread needs a ComApartment.
class Win32Shell final : public Shell {
 public:
  Elevation TokenElevation() override;
  bool ShellExecuteAsDesktopUser(const wchar_t* file) override;
  bool OpenAsSessionUser(const wchar_t* file) override;
  bool ShellExecuteW(Hwnd owner, const wchar_t* file) override;
};

}  // namespace winapi
