// The registry operations on the real Windows registry.
#pragma once

#include "winapi/Registry.h"

namespace winapi {

class Win32Registry final : public Registry {
 public:
  OpenedKey CreateKey(Hive hive, const std::wstring& path, unsigned long access) override;
  OpenedKey OpenKey(Hive hive, const std::wstring& path, unsigned long access) override;
  OpenedKey CreateAdminOnlyKey(Hive hive, const std::wstring& path, unsigned long access) override;
};

}  // namespace winapi
