// The file chooser as the system's Open dialog (GetOpenFileNameW), for programs (*.exe).
#pragma once

#include "winapi/FileChooser.h"

namespace winapi {

class Win32FileChooser final : public FileChooser {
 public:
  std::optional<std::wstring> ChooseProgram(Hwnd owner) override;
  void CloseOver(Hwnd owner) override;
};

}  // namespace winapi
