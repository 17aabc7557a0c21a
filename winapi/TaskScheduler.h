// The Task Scheduler operations the autostart registration uses, behind an interface so that their
// failure paths can be staged on the host. Register and delete answer an HRESULT (0 is success).
#pragma once

#include <string>

namespace winapi {

class TaskScheduler {
 public:
  virtual ~TaskScheduler() = default;

  // The string SID of the account this process runs as; throws winapi::Win32Error on failure.
  virtual std::wstring CurrentUserSid() = 0;
  // Creates the task in the root folder, or replaces the one of that name, from a complete XML
  // definition; it runs with the interactive token of the user its principal names.
  virtual long RegisterTask(const std::wstring& name, const std::wstring& xml) = 0;
  // Answers success also when there is no task of that name: the wanted state holds either way.
  virtual long DeleteTask(const std::wstring& name) = 0;
};

}  // namespace winapi
