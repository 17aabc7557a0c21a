// The system's Open dialog for picking a program file and its Save dialog for the record's
// export, behind an interface so that the setup dialog's choices can be staged on the host.
#pragma once

#include <optional>
#include <string>

#include "winapi/Handle.h"

namespace winapi {

class FileChooser {
 public:
  virtual ~FileChooser() = default;

  // The full path of the program picked in a chooser modal to the owner; nothing when the user
  // cancelled or the chooser could not open.
  virtual std::optional<std::wstring> ChooseProgram(Hwnd owner) = 0;
  // The full path of a CSV file to write, chosen in a Save-as chooser modal to the owner that
  // offers `name` and asks before a file is replaced; a shortcut picked answers its target.
  // Nothing when the user cancelled or the chooser could not open.
  virtual std::optional<std::wstring> ChooseCsvToSave(Hwnd owner, const std::wstring& name) = 0;
  // Ends every chooser (and whatever it opened) still open over the owner: a chooser is a file
  // manager running with this program's rights, and must not outlive the window it serves.
  virtual void CloseOver(Hwnd owner) = 0;
};

}  // namespace winapi
