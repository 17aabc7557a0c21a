// What the settings need from the platform: the two kernel32 functions that tell a 64-bit system,
// looked up at run time because older systems lack them, the executable's path (for autostart),
// whether a file is there (the meeting program's), where Windows lives, and whether the guard's
// service is installed.
#pragma once

#include <functional>
#include <string>

// The tag type behind Windows' strict HMODULE, so that winapi::Module is HMODULE itself.
struct HINSTANCE__;

namespace winapi {

using Module = HINSTANCE__*;

constexpr unsigned short kProcessorArchitectureIntel = 0;
constexpr unsigned short kProcessorArchitectureIa64 = 6;
constexpr unsigned short kProcessorArchitectureAmd64 = 9;

// IsWow64Process for the current process: false when the call fails, else whether the process
// runs under the 32-bit emulation layer in isWow64.
using IsWow64ProcessFn = std::function<bool(bool& isWow64)>;
// GetNativeSystemInfo, answering the native processor architecture.
using GetNativeSystemInfoFn = std::function<unsigned short()>;

class SystemApi {
 public:
  virtual ~SystemApi() = default;

  // Null when the module is not loaded.
  virtual Module GetModuleHandleW(const wchar_t* name) = 0;
  // Null on failure; a module loaded here stays loaded as long as this object lives.
  virtual Module LoadLibraryW(const wchar_t* name) = 0;
  // Empty when the module does not export the function.
  virtual IsWow64ProcessFn GetIsWow64Process(Module module) = 0;
  virtual GetNativeSystemInfoFn GetNativeSystemInfo(Module module) = 0;
  // The full path of the running executable, however long; throws winapi::Win32Error on failure.
  virtual std::wstring GetModuleFileNameW() = 0;
  // Whether a file (not a folder) of that path exists now.
  virtual bool FileExists(const std::wstring& path) = 0;
  // The system's Windows folder (C:\Windows), which only administrators can write; empty when it
  // cannot be read.
  virtual std::wstring WindowsFolder() = 0;
  // Whether the service that starts the guard at every logon (winapi::kServiceName) is installed;
  // false when that cannot be found out.
  virtual bool GuardServiceInstalled() = 0;
};

}  // namespace winapi
