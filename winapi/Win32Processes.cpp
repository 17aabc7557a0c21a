#include <windows.h>

#include "winapi/Win32Processes.h"

#include <string>

#include "winapi/Error.h"
#include "winapi/ErrorSink.h"
#include "winapi/Win32Handles.h"

namespace winapi {

namespace {

// What the ended program's exit code says to whoever waits for it: it did not end by itself.
constexpr UINT kEndedByTheGuard = 1;

}  // namespace

bool Win32Processes::End(unsigned long processId) {
  UniqueHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, processId));
  if (!process || !::TerminateProcess(process.get(), kEndedByTheGuard)) {
    // The caller goes on putting its windows away; the record hears why it is still there.
    IgnoredOnPurpose("ending process " + std::to_string(processId),
                     Win32Error(static_cast<long>(::GetLastError()), "TerminateProcess"));
    return false;
  }
  return true;
}

}  // namespace winapi
