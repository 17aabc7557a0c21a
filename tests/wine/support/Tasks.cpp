/*
 * Looks up and deletes tasks through a fresh Task Scheduler connection per call, with failures
 * reported as "no such task" or passed over.
 */
#include "support/Tasks.h"

#include <windows.h>

#include <taskschd.h>

#include "winapi/ComOwners.h"

namespace testbed {

namespace {

// The folder stays null when creating the service object, connecting or GetFolder fails, in that
// order; both callers test it before use. The empty variants connect to the local machine as the
// current user.
winapi::ComPtr<ITaskFolder> RootFolder() {
  winapi::ComPtr<ITaskService> service;
  winapi::ComPtr<ITaskFolder> folder;
  winapi::UniqueVariant none;
  winapi::UniqueBstr root = winapi::MakeBstr(L"\\");
  if (SUCCEEDED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_ITaskService, service.put_void())) &&
      SUCCEEDED(service->Connect(none.value(), none.value(), none.value(), none.value()))) {
    service->GetFolder(root.get(), folder.put());
  }
  return folder;
}

}  // namespace

bool TaskExists(const wchar_t* name) {
  winapi::ComPtr<ITaskFolder> folder = RootFolder();
  winapi::ComPtr<IRegisteredTask> task;
  winapi::UniqueBstr path = winapi::MakeBstr(name);
  return folder && SUCCEEDED(folder->GetTask(path.get(), task.put())) && task;
}

void DeleteTask(const wchar_t* name) {
  winapi::ComPtr<ITaskFolder> folder = RootFolder();
  winapi::UniqueBstr path = winapi::MakeBstr(name);
  if (folder)
    folder->DeleteTask(path.get(), 0);
}

}  // namespace testbed
