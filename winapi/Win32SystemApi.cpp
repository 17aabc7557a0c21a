#include <windows.h>

#include "winapi/Win32SystemApi.h"

#include <type_traits>

#include "winapi/Error.h"
#include "winapi/ServiceChannel.h"

namespace winapi {

static_assert(std::is_same_v<Module, HMODULE>);
static_assert(kProcessorArchitectureIntel == PROCESSOR_ARCHITECTURE_INTEL &&
              kProcessorArchitectureIa64 == PROCESSOR_ARCHITECTURE_IA64 &&
              kProcessorArchitectureAmd64 == PROCESSOR_ARCHITECTURE_AMD64);

namespace {

using IsWow64ProcessPtr = BOOL(WINAPI*)(HANDLE, PBOOL);
using GetNativeSystemInfoPtr = void(WINAPI*)(LPSYSTEM_INFO);

// GetProcAddress answers a generic function pointer that must be cast to the real signature.
template <typename Ptr>
Ptr LookUp(Module module, const char* name) {
  return reinterpret_cast<Ptr>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

}  // namespace

Module Win32SystemApi::GetModuleHandleW(const wchar_t* name) {
  return ::GetModuleHandleW(name);
}

Module Win32SystemApi::LoadLibraryW(const wchar_t* name) {
  UniqueHmodule module(::LoadLibraryW(name));
  if (!module)
    return nullptr;
  return loaded_.emplace_back(std::move(module)).get();
}

IsWow64ProcessFn Win32SystemApi::GetIsWow64Process(Module module) {
  const auto isWow64Process = LookUp<IsWow64ProcessPtr>(module, "IsWow64Process");
  if (isWow64Process == nullptr)
    return {};
  return [isWow64Process](bool& isWow64) {
    BOOL wow64 = FALSE;
    if (!isWow64Process(::GetCurrentProcess(), &wow64))
      return false;
    isWow64 = wow64 != FALSE;
    return true;
  };
}

GetNativeSystemInfoFn Win32SystemApi::GetNativeSystemInfo(Module module) {
  const auto getNativeSystemInfo = LookUp<GetNativeSystemInfoPtr>(module, "GetNativeSystemInfo");
  if (getNativeSystemInfo == nullptr)
    return {};
  return [getNativeSystemInfo]() -> unsigned short {
    SYSTEM_INFO info{};
    getNativeSystemInfo(&info);
    return info.wProcessorArchitecture;
  };
}

std::wstring Win32SystemApi::GetModuleFileNameW() {
  // A path can exceed MAX_PATH; a full buffer means it may have been cut, so grow and ask again.
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      throw Win32Error(::GetLastError(), "reading the executable's path");
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool Win32SystemApi::FileExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring Win32SystemApi::WindowsFolder() {
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemWindowsDirectoryW(folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

bool Win32SystemApi::GuardServiceInstalled() {
  // The least rights that tell: any user may connect and ask for a service's status.
  UniqueScHandle manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager)
    return false;
  UniqueScHandle service(::OpenServiceW(manager.get(), kServiceName, SERVICE_QUERY_STATUS));
  return static_cast<bool>(service);
}

}  // namespace winapi
