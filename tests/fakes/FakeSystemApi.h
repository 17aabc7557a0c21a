// A platform whose kernel32 can lack either export, fail to load, or fail the WOW64 query, whose
// file system holds the files a test names, and where the guard's service may be installed.
#pragma once

#include <set>
#include <string>

#include "winapi/SystemApi.h"

namespace fakes {

class FakeSystemApi final : public winapi::SystemApi {
 public:
  bool moduleLoaded = true;    // GetModuleHandleW finds kernel32
  bool moduleLoadable = true;  // LoadLibraryW loads it
  bool hasIsWow64Process = true;
  bool hasGetNativeSystemInfo = true;
  bool isWow64ProcessSucceeds = true;
  bool isWow64 = true;
  unsigned short nativeArchitecture = winapi::kProcessorArchitectureAmd64;
  std::wstring executablePath = L"C:\\Program Files\\StudyFence\\StudyFence.exe";
  std::wstring windowsFolder = L"C:\\Windows";
  bool serviceInstalled = false;

  std::wstring moduleAskedFor;

  winapi::Module GetModuleHandleW(const wchar_t* name) override {
    moduleAskedFor = name;
    return moduleLoaded ? Kernel32() : nullptr;
  }
  winapi::Module LoadLibraryW(const wchar_t* name) override {
    moduleAskedFor = name;
    return moduleLoadable ? Kernel32() : nullptr;
  }
  winapi::IsWow64ProcessFn GetIsWow64Process(winapi::Module module) override {
    if (module != Kernel32() || !hasIsWow64Process)
      return {};
    return [this](bool& wow64) {
      if (!isWow64ProcessSucceeds)
        return false;
      wow64 = isWow64;
      return true;
    };
  }
  winapi::GetNativeSystemInfoFn GetNativeSystemInfo(winapi::Module module) override {
    if (module != Kernel32() || !hasGetNativeSystemInfo)
      return {};
    return [this] { return nativeArchitecture; };
  }
  std::wstring GetModuleFileNameW() override { return executablePath; }
  std::wstring WindowsFolder() override { return windowsFolder; }
  bool FileExists(const std::wstring& path) override { return files.contains(path); }
  bool GuardServiceInstalled() override { return serviceInstalled; }

  std::set<std::wstring> files;

 private:
  // Any non-null value serves: the fake only compares it.
  winapi::Module Kernel32() { return reinterpret_cast<winapi::Module>(&kernel32_); }
  int kernel32_ = 0;
};

}  // namespace fakes
