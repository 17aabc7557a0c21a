// What an installer gives the program's service beyond creating it: its command line, display name
// and description, and that Windows starts it again after a crash or a kill.
#pragma once

#include <string>

namespace winapi {

struct ServiceSetup {
  // The exe quoted: unquoted, Windows would try "C:\Program.exe" first for a path with spaces.
  std::wstring command;
  std::wstring displayName;
  std::wstring description;
  // A failed service is started again after this delay; a day without a failure counts from the
  // first action again.
  unsigned long restartDelayMs = 0;
  unsigned long failureResetSeconds = 0;
};

// ERROR_SUCCESS, or the Win32 error of the step that failed.
unsigned long ConfigureInstalledService(const std::wstring& name, const ServiceSetup& setup);

}  // namespace winapi
