#include "support/InstalledFacts.h"

#include <shlobj.h>
#include <shobjidl.h>

#include "SharedNames.h"
#include "support/Service.h"
#include "support/ServiceConfig.h"
#include "winapi/ComOwners.h"
#include "winapi/ServiceChannel.h"
#include "winapi/Win32Handles.h"

namespace testbed {

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kEventSourceKey[] =
    L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\" STUDYFENCE_EVENT_SOURCE;

std::wstring SafeBootKey(const wchar_t* list) {
  return std::wstring(L"SYSTEM\\CurrentControlSet\\Control\\SafeBoot\\") + list + L"\\" +
         winapi::kServiceName;
}

}  // namespace

fs::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &path);
  fs::path folder = SUCCEEDED(result) ? fs::path(path) : fs::path();
  CoTaskMemFree(path);
  return folder;
}

fs::path ExpectedInstallFolder() {
  const KNOWNFOLDERID& programFiles =
      sizeof(void*) == 8 ? FOLDERID_ProgramFilesX64 : FOLDERID_ProgramFilesX86;
  return KnownFolder(programFiles) / STUDYFENCE_PRODUCT_NAME;
}

fs::path ShortcutPath() {
  return KnownFolder(FOLDERID_CommonPrograms) / L"" STUDYFENCE_SHORTCUT_FILE;
}

fs::path ResetShortcutPath() {
  return KnownFolder(FOLDERID_CommonPrograms) / L"" STUDYFENCE_RESET_SHORTCUT_FILE;
}

Shortcut ReadShortcut(const fs::path& shortcut) {
  winapi::ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              link.put_void()))) {
    return {};
  }
  winapi::ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) ||
      FAILED(file->Load(shortcut.c_str(), STGM_READ))) {
    return {};
  }
  wchar_t target[MAX_PATH] = {};
  wchar_t arguments[MAX_PATH] = {};
  if (FAILED(link->GetPath(target, MAX_PATH, nullptr, 0)) ||
      FAILED(link->GetArguments(arguments, MAX_PATH))) {
    return {};
  }
  return {target, arguments};
}

std::optional<std::wstring> SafeBootEntry(const wchar_t* list) {
  winapi::UniqueHkey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SafeBootKey(list).c_str(), 0,
                    KEY_QUERY_VALUE | KEY_WOW64_64KEY, key.put()) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  wchar_t data[MAX_PATH] = {};
  DWORD size = sizeof data;
  if (RegGetValueW(key.get(), nullptr, nullptr, RRF_RT_REG_SZ, nullptr, data, &size) !=
      ERROR_SUCCESS) {
    return L"";
  }
  return std::wstring(data);
}

void DeleteSafeBootEntry(const wchar_t* list) {
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, SafeBootKey(list).c_str(), KEY_WOW64_64KEY, 0);
}

bool EventSourceExists() {
  winapi::UniqueHkey key;
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEventSourceKey, 0, KEY_QUERY_VALUE, key.put()) ==
         ERROR_SUCCESS;
}

std::optional<std::wstring> EventMessageFile() {
  wchar_t data[4 * MAX_PATH] = {};
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kEventSourceKey, L"EventMessageFile",
                   RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, data, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(data);
}

std::optional<DWORD> EventTypesSupported() {
  DWORD data = 0;
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kEventSourceKey, L"TypesSupported", RRF_RT_REG_DWORD,
                   nullptr, &data, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return data;
}

void DeleteEventSource() {
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kEventSourceKey);
}

bool ServiceRunning() {
  return ServiceState() == SERVICE_RUNNING;
}

bool ServiceGone() {
  const DWORD error = OpenServiceError();
  return error == ERROR_SERVICE_DOES_NOT_EXIST || error == ERROR_SERVICE_MARKED_FOR_DELETE;
}

}  // namespace testbed
