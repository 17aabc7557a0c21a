#include "settings/LogonTask.h"

#include "winapi/Error.h"
#include "winapi/Registry.h"

namespace settings {

namespace {

// Element text: a path may hold "&" and "'", and a SID never needs it but costs nothing.
std::wstring EscapeXml(const std::wstring& text) {
  std::wstring escaped;
  for (wchar_t c : text) {
    switch (c) {
      case L'&':
        escaped += L"&amp;";
        break;
      case L'<':
        escaped += L"&lt;";
        break;
      case L'>':
        escaped += L"&gt;";
        break;
      case L'"':
        escaped += L"&quot;";
        break;
      case L'\'':
        escaped += L"&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::wstring LogonTaskXml(const std::wstring& userSid, const std::wstring& exePath) {
  const std::wstring user = EscapeXml(userSid);
  // The settings differ from the defaults on purpose: a task is stopped after 72 hours, does not
  // start on battery power, stops when the power goes to battery, and runs below normal priority.
  return L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
         L"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
         L"  <Triggers>\n"
         L"    <LogonTrigger>\n"
         L"      <Enabled>true</Enabled>\n"
         L"      <UserId>" +
         user +
         L"</UserId>\n"
         L"    </LogonTrigger>\n"
         L"  </Triggers>\n"
         L"  <Principals>\n"
         L"    <Principal>\n"
         L"      <UserId>" +
         user +
         L"</UserId>\n"
         L"      <LogonType>InteractiveToken</LogonType>\n"
         L"      <RunLevel>HighestAvailable</RunLevel>\n"
         L"    </Principal>\n"
         L"  </Principals>\n"
         L"  <Settings>\n"
         L"    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n"
         L"    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n"
         L"    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n"
         L"    <Enabled>true</Enabled>\n"
         L"    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>\n"
         L"    <Priority>4</Priority>\n"
         L"  </Settings>\n"
         L"  <Actions>\n"
         L"    <Exec>\n"
         L"      <Command>" +
         EscapeXml(exePath) +
         L"</Command>\n"
         L"    </Exec>\n"
         L"  </Actions>\n"
         L"</Task>\n";
}

void RegisterLogonTask(winapi::TaskScheduler& tasks, const std::wstring& exePath) {
  const std::wstring xml = LogonTaskXml(tasks.CurrentUserSid(), exePath);
  const long error = tasks.RegisterTask(kLogonTaskName, xml);
  if (error != winapi::kErrorSuccess)
    throw winapi::Win32Error(error, "registering the logon task StudyFence");
}

void RemoveLogonTask(winapi::TaskScheduler& tasks) {
  static_cast<void>(tasks.DeleteTask(kLogonTaskName));
}

}  // namespace settings
