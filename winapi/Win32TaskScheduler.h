// The Task Scheduler operations through the Task Scheduler 2.0 COM API. Each operation connects
// anew, so the calling thread must be in a COM apartment only while it calls.
#pragma once

#include "winapi/TaskScheduler.h"

namespace winapi {

class Win32TaskScheduler final : public TaskScheduler {
 public:
  std::wstring CurrentUserSid() override;
  long RegisterTask(const std::wstring& name, const std::wstring& xml) override;
  long DeleteTask(const std::wstring& name) override;
};

}  // namespace winapi
