#include "winapi/Win32Shortcut.h"

#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include "winapi/ComOwners.h"

namespace winapi {

std::wstring CommonProgramsFolder() {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_CommonPrograms, 0, nullptr, &path);
  std::wstring folder = SUCCEEDED(result) ? std::wstring(path) : std::wstring();
  CoTaskMemFree(path);
  return folder;
}

long CreateShortcut(const std::wstring& shortcutPath, const std::wstring& target,
                    const std::wstring& arguments, const std::wstring& workingFolder) {
  ComPtr<IShellLinkW> link;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    link.put_void());
  if (FAILED(result))
    return result;
  if (FAILED(result = link->SetPath(target.c_str())) ||
      FAILED(result = link->SetArguments(arguments.c_str())) ||
      FAILED(result = link->SetWorkingDirectory(workingFolder.c_str()))) {
    return result;
  }
  ComPtr<IPersistFile> file;
  if (FAILED(result = link->QueryInterface(IID_IPersistFile, file.put_void())))
    return result;
  return file->Save(shortcutPath.c_str(), TRUE);
}

}  // namespace winapi
