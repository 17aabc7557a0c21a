// The MSI's helper, for what the package cannot say itself (wixl writes only ASCII into its
// tables, and knows no failure actions): run by the package from the install folder.
//   /check        exits with EXIT_PROGRAM_RUNS while the program runs or a session is guarded,
//                 so that msiexec refuses to uninstall or update the lock, else 0
//   /configure    gives the installed service its quoted command line, its Chinese display name,
//                 its description and its restart after a failure, and makes the Start-menu
//                 shortcuts; 1 when a step failed
//   /unconfigure  removes the shortcuts and the program's autostart entries; always 0
// A window-less program: deployment tools run it with nobody to read a console.
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "SharedNames.h"
#include "guardian/RunningCopy.h"
#include "installhelper/SetupGate.h"
#include "winapi/Com.h"
#include "winapi/Win32CopyChannel.h"
#include "winapi/Win32Handles.h"
#include "winapi/Win32ServiceChannel.h"
#include "winapi/Win32ServiceSetup.h"
#include "winapi/Win32Shortcut.h"
#include "winapi/Win32TaskScheduler.h"
#include "winapi/forms/Boundary.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUnknownSwitch = 2;

// The program beside this helper, of this helper's kind.
constexpr const wchar_t* kProgramFile =
    sizeof(void*) == 8 ? L"" STUDYFENCE_TWIN_EXE_FILE : L"" STUDYFENCE_PRODUCT_EXE_FILE;

fs::path OwnFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      return {};
    if (length < path.size()) {
      path.resize(length);
      return fs::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

bool TrustedServer(const std::wstring& imagePath, bool elevated) {
  return guardian::IsTrustedCopy({imagePath, elevated});
}

int Check() {
  winapi::Win32CopyChannel copies;
  winapi::Win32ServiceChannel service(&TrustedServer);
  return installhelper::LockIsOn(copies, service) ? STUDYFENCE_EXIT_PROGRAM_RUNS : kDone;
}

int Configure() {
  const fs::path folder = OwnFolder();
  if (folder.empty())
    return kFailed;
  const fs::path program = folder / kProgramFile;
  const winapi::ServiceSetup setup{
      L"\"" + program.wstring() + L"\" " STUDYFENCE_SERVICE_SWITCH,
      L"" STUDYFENCE_SERVICE_DISPLAY_NAME, L"" STUDYFENCE_SERVICE_DESCRIPTION,
      STUDYFENCE_SERVICE_RESTART_DELAY_MS, STUDYFENCE_SERVICE_FAILURE_RESET_S};
  if (winapi::ConfigureInstalledService(L"" STUDYFENCE_SERVICE_NAME, setup) != ERROR_SUCCESS)
    return kFailed;
  winapi::ComApartment com;
  const fs::path programs = winapi::CommonProgramsFolder();
  if (!com.Ready() || programs.empty())
    return kFailed;
  const long shortcut =
      winapi::CreateShortcut(programs / L"" STUDYFENCE_SHORTCUT_FILE, program, L"", folder);
  const long reset = winapi::CreateShortcut(programs / L"" STUDYFENCE_RESET_SHORTCUT_FILE, program,
                                            L"" STUDYFENCE_RESET_SWITCH, folder);
  return FAILED(shortcut) || FAILED(reset) ? kFailed : kDone;
}

// What is not there is no failure: each step is tried, whatever the one before it found.
int Unconfigure() {
  const fs::path programs = winapi::CommonProgramsFolder();
  if (!programs.empty()) {
    std::error_code ignored;
    fs::remove(programs / L"" STUDYFENCE_SHORTCUT_FILE, ignored);
    fs::remove(programs / L"" STUDYFENCE_RESET_SHORTCUT_FILE, ignored);
  }
  // Both Run keys that the program names, in the 64-bit view as it opens them.
  for (const wchar_t* key : {L"" STUDYFENCE_RUN_KEY, L"" STUDYFENCE_RUN_KEY_WOW64}) {
    winapi::UniqueHkey opened;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, opened.put()) ==
        ERROR_SUCCESS) {
      static_cast<void>(RegDeleteValueW(opened.get(), L"" STUDYFENCE_AUTORUN_VALUE));
    }
  }
  winapi::ComApartment com;
  if (com.Ready()) {
    winapi::Win32TaskScheduler tasks;
    static_cast<void>(tasks.DeleteTask(L"" STUDYFENCE_LOGON_TASK));
  }
  return kDone;
}

int Run() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  winapi::UniqueHlocal owned(reinterpret_cast<HLOCAL>(argv));
  if (argv == nullptr || count != 2)
    return kUnknownSwitch;
  const std::wstring_view command = argv[1];
  if (command == L"" STUDYFENCE_HELPER_CHECK_SWITCH)
    return Check();
  if (command == L"" STUDYFENCE_HELPER_CONFIGURE_SWITCH)
    return Configure();
  if (command == L"" STUDYFENCE_HELPER_UNCONFIGURE_SWITCH)
    return Unconfigure();
  return kUnknownSwitch;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // An error that got this far fails the step: msiexec then rolls the install back.
  return forms::ContainErrors(&Run, kFailed);
}
