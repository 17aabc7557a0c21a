// The logon task that starts the program elevated: Windows does not start a program that requires
// elevation from a Run key, so the Run value alone would do nothing at the next logon.
#pragma once

#include <string>

#include "SharedNames.h"
#include "winapi/TaskScheduler.h"

namespace settings {

inline constexpr wchar_t kLogonTaskName[] = L"" STUDYFENCE_LOGON_TASK;

// The task's definition in the Task Scheduler's XML (schema 1.2): started at the user's logon with
// the user's interactive token at the highest run level the user has, running the executable at
// exePath for as long as it runs, on battery power too, and once at a time.
std::wstring LogonTaskXml(const std::wstring& userSid, const std::wstring& exePath);

// Registers the task for the account this process runs as; throws winapi::Win32Error on failure.
void RegisterLogonTask(winapi::TaskScheduler& tasks, const std::wstring& exePath);
// Deletes the task; a missing task or a failure leaves nothing that could be done, so it is silent.
void RemoveLogonTask(winapi::TaskScheduler& tasks);

}  // namespace settings
