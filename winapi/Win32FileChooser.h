// The file chooser as the system's Open dialog (GetOpenFileNameW), for programs (*.exe), and its
// Save dialog (GetSaveFileNameW), for CSV files.
#pragma once

#include "winapi/FileChooser.h"

namespace winapi {

class Win32FileChooser final : public FileChooser {
 public:
  std::optional<std::wstring> ChooseProgram(Hwnd owner) override;
  std::optional<std::wstring> ChooseCsvToSave(Hwnd owner, const std::wstring& name) override;
  void CloseOver(Hwnd owner) override;
};

}  // namespace winapi
