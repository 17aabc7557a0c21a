// Shows one dialog as a parent would see it, for a look at the layout:
//   dialogs_preview setup    the setup dialog after saving the password "secret", with a meeting
//                            program and two other programs allowed, and the accounts of a home
//                            where the parent administers and the child has a standard account
//   dialogs_preview timetable  the timetable editor over the setup dialog, with three lessons and
//                            a string that is no lesson
//   dialogs_preview prompt   the password prompt with "secret" typed in
//   dialogs_preview prompt-wait  the prompt after five wrong entries, counting the wait down
//   dialogs_preview about    the About box
// It writes the settings and the autostart entries (Run value and logon task) of the account it
// runs under, so run it in a scratch profile.
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/UAbout.h"
#include "dialogs/UFrmPassword.h"
#include "dialogs/UFrmSetup.h"
#include "settings/Settings.h"
#include "settings/StoredPassword.h"
#include "winapi/Com.h"
#include "winapi/LocalAccounts.h"
#include "winapi/Win32Clock.h"
#include "winapi/Win32FileChooser.h"
#include "winapi/Win32FileSecurity.h"
#include "winapi/Win32Registry.h"
#include "winapi/Win32Shell.h"
#include "winapi/Win32SystemApi.h"
#include "winapi/Win32TaskScheduler.h"
#include "winapi/forms/Application.h"

namespace {
constexpr wchar_t kSampleEntry[] = L"secret";
constexpr wchar_t kSampleMeetingPath[] = L"C:\\Program Files\\Tencent\\WeMeet\\wemeetapp.exe";
constexpr const wchar_t* kSampleAllowed[] = {
    L"C:\\Program Files\\Microsoft Office\\root\\Office16\\POWERPNT.EXE",
    L"C:\\Windows\\System32\\notepad.exe"};
// The last one ends before it starts.
constexpr const wchar_t* kSampleTimetable[] = {L"1-5 08:00-08:45", L"1-5 09:00-09:45",
                                               L"6,7 19:00-19:40", L"1-5 16:00-15:30"};

// What the first setup proposes there, opened in the child's session with the parent's
// password: the child's account ticked, the parent's not.
constexpr wchar_t kSampleChildSid[] = L"S-1-5-21-1004336348-1177238915-682003330-1002";
class SampleAccounts final : public winapi::LocalAccounts {
 public:
  std::vector<winapi::LocalAccount> Accounts() override {
    return {{L"家长", L"S-1-5-21-1004336348-1177238915-682003330-1001", true},
            {L"孩子", kSampleChildSid, false}};
  }
  std::wstring SessionUserSid() override { return kSampleChildSid; }
};
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  winapi::ComApartment com;
  forms::TApplication app;
  app.Initialize();
  app.MainFormOnTaskBar = false;
  winapi::Win32Registry registry;
  winapi::Win32SystemApi system;
  winapi::Win32TaskScheduler tasks;
  winapi::Win32Clock clock;
  winapi::Win32FileSecurity files;
  settings::Settings inForce(registry);
  inForce.Load();

  const bool wait = std::wcscmp(commandLine, L"prompt-wait") == 0;
  if (wait) {
    for (std::uint32_t i = 0; i < settings::kFreeAttempts; ++i)
      settings::CheckPassword(L"wrong", inForce, clock.Now());
  }
  if (wait || std::wcscmp(commandLine, L"prompt") == 0) {
    dialogs::TFrmPassword prompt(app, inForce, clock);
    prompt.txtPassword.SetText(kSampleEntry);
    prompt.ShowModal();
    return 0;
  }
  if (std::wcscmp(commandLine, L"about") == 0) {
    winapi::ComApartment com;
    winapi::Win32Shell shell;
    dialogs::TAboutBox about(app, shell);
    about.Show();
    while (about.Visible() && app.HandleMessage()) {
    }
    return 0;
  }
  inForce.SaveMeetingPath(kSampleMeetingPath);
  inForce.SaveAllowedPrograms({std::begin(kSampleAllowed), std::end(kSampleAllowed)});
  inForce.SaveTimetable({std::begin(kSampleTimetable), std::end(kSampleTimetable)});
  winapi::Win32FileChooser chooser;
  SampleAccounts accounts;
  dialogs::TFrmSetup setup(app, inForce, {registry, system, tasks, files}, chooser, accounts);
  setup.Show();
  if (std::wcscmp(commandLine, L"timetable") == 0) {
    setup.btTimetable.Click();  // returns when the editor closes
    return 0;
  }
  setup.txtPassword.SetText(kSampleEntry);
  setup.btSave.Click();
  while (setup.Visible() && app.HandleMessage()) {
  }
  return 0;
}
