// The platform functions of SystemApi on real Windows.
#pragma once

#include <vector>

#include "winapi/SystemApi.h"
#include "winapi/Win32Handles.h"

namespace winapi {

using UniqueHmodule = Unique<NullTraits<HMODULE, &::FreeLibrary>>;

class Win32SystemApi final : public SystemApi {
 public:
  Module GetModuleHandleW(const wchar_t* name) override;
  Module LoadLibraryW(const wchar_t* name) override;
  IsWow64ProcessFn GetIsWow64Process(Module module) override;
  GetNativeSystemInfoFn GetNativeSystemInfo(Module module) override;
  std::wstring GetModuleFileNameW() override;
  std::wstring WindowsFolder() override;
  bool FileExists(const std::wstring& path) override;
  bool GuardServiceInstalled() override;

 private:
  std::vector<UniqueHmodule> loaded_;
};

}  // namespace winapi
