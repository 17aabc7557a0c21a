// An in-memory Task Scheduler that can be told to fail a registration, a deletion or the user
// lookup.
#pragma once

#include <map>
#include <string>

#include "winapi/Error.h"
#include "winapi/Registry.h"
#include "winapi/TaskScheduler.h"

namespace fakes {

class FakeTaskScheduler final : public winapi::TaskScheduler {
 public:
  // HRESULTs to answer instead of doing the operation; kErrorSuccess means it works.
  long registerError = winapi::kErrorSuccess;
  long deleteError = winapi::kErrorSuccess;
  long userError = winapi::kErrorSuccess;  // CurrentUserSid throws it
  std::wstring userSid = L"S-1-5-21-1004336348-1177238915-682003330-1001";

  std::map<std::wstring, std::wstring> tasks;  // name → XML

  std::wstring CurrentUserSid() override {
    if (userError != winapi::kErrorSuccess)
      throw winapi::Win32Error(userError, "reading the user's SID");
    return userSid;
  }
  long RegisterTask(const std::wstring& name, const std::wstring& xml) override {
    if (registerError != winapi::kErrorSuccess)
      return registerError;
    tasks[name] = xml;
    return winapi::kErrorSuccess;
  }
  long DeleteTask(const std::wstring& name) override {
    if (deleteError != winapi::kErrorSuccess)
      return deleteError;
    tasks.erase(name);
    return winapi::kErrorSuccess;
  }
};

}  // namespace fakes
