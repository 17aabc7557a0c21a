// Makes a registry key read-only for everyone while the object lives: later opens for writing
// fail with ERROR_ACCESS_DENIED, as they do for a user without the rights. The key's own handle,
// opened before, keeps the right to put the old security back.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "winapi/Win32Handles.h"

namespace testbed {

class ReadOnlyKey {
 public:
  // The key is created when it does not exist; `view` may name the registry's 64-bit view.
  ReadOnlyKey(HKEY hive, const std::wstring& path, REGSAM view = 0);
  ~ReadOnlyKey();
  ReadOnlyKey(const ReadOnlyKey&) = delete;
  ReadOnlyKey& operator=(const ReadOnlyKey&) = delete;

  bool Locked() const { return locked_; }

 private:
  winapi::UniqueHkey key_;
  std::vector<BYTE> original_;
  bool locked_ = false;
};

}  // namespace testbed
