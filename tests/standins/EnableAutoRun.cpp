// Registers itself for autostart as the setup dialog does, so that a test can run it from any
// folder. Exit code: 0, or the Win32 error code of the failure.
#include <windows.h>

#include "settings/USysParam.h"
#include "winapi/Com.h"
#include "winapi/Error.h"
#include "winapi/Win32Registry.h"
#include "winapi/Win32SystemApi.h"
#include "winapi/Win32TaskScheduler.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  winapi::ComApartment com;
  winapi::Win32Registry registry;
  winapi::Win32SystemApi system;
  winapi::Win32TaskScheduler tasks;
  try {
    settings::SetAutoRun(registry, system, tasks, true);
  } catch (const winapi::Win32Error& e) {
    return e.code() != 0 ? static_cast<int>(e.code()) : 1;
  }
  return 0;
}
