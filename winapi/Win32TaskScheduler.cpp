#include <windows.h>

#include <sddl.h>
#include <taskschd.h>

#include "winapi/Win32TaskScheduler.h"

#include <vector>

#include "winapi/ComOwners.h"
#include "winapi/Error.h"
#include "winapi/Registry.h"
#include "winapi/Win32Handles.h"

namespace winapi {

static_assert(kErrorSuccess == S_OK);

namespace {

constexpr wchar_t kRootFolder[] = L"\\";

using UniqueLocalString = Unique<NullTraits<wchar_t*, &::LocalFree>>;

HRESULT OpenRootFolder(ComPtr<ITaskFolder>& folder) {
  ComPtr<ITaskService> service;
  HRESULT hr = ::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_ITaskService, service.put_void());
  if (FAILED(hr))
    return hr;
  // Empty: the local machine, as the account this process runs as.
  UniqueVariant server, user, domain, password;
  hr = service->Connect(server.value(), user.value(), domain.value(), password.value());
  if (FAILED(hr))
    return hr;
  UniqueBstr root = MakeBstr(kRootFolder);
  if (!root)
    return E_OUTOFMEMORY;
  return service->GetFolder(root.get(), folder.put());
}

// What DeleteTask answers for a task that is not there.
bool IsNotFound(HRESULT hr) {
  return hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
         hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
}

}  // namespace

std::wstring Win32TaskScheduler::CurrentUserSid() {
  UniqueHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put()))
    throw Win32Error(::GetLastError(), "opening the process token");

  DWORD size = 0;
  ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0)
    throw Win32Error(::GetLastError(), "sizing the token's user");
  std::vector<BYTE> buffer(size);
  if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
    throw Win32Error(::GetLastError(), "reading the token's user");

  UniqueLocalString text;
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
  if (!::ConvertSidToStringSidW(user->User.Sid, text.put()))
    throw Win32Error(::GetLastError(), "converting the user's SID to text");
  return text.get();
}

long Win32TaskScheduler::RegisterTask(const std::wstring& name, const std::wstring& xml) {
  ComPtr<ITaskFolder> folder;
  HRESULT hr = OpenRootFolder(folder);
  if (FAILED(hr))
    return hr;
  UniqueBstr path = MakeBstr(name);
  UniqueBstr definition = MakeBstr(xml);
  if (!path || !definition)
    return E_OUTOFMEMORY;
  // No account or password: the definition's principal runs with its interactive token.
  UniqueVariant user, password, sddl;
  ComPtr<IRegisteredTask> task;
  hr = folder->RegisterTask(path.get(), definition.get(), TASK_CREATE_OR_UPDATE, user.value(),
                            password.value(), TASK_LOGON_INTERACTIVE_TOKEN, sddl.value(),
                            task.put());
  return FAILED(hr) ? hr : S_OK;
}

long Win32TaskScheduler::DeleteTask(const std::wstring& name) {
  ComPtr<ITaskFolder> folder;
  HRESULT hr = OpenRootFolder(folder);
  if (FAILED(hr))
    return hr;
  UniqueBstr path = MakeBstr(name);
  if (!path)
    return E_OUTOFMEMORY;
  hr = folder->DeleteTask(path.get(), 0);
  return FAILED(hr) && !IsNotFound(hr) ? hr : S_OK;
}

}  // namespace winapi
