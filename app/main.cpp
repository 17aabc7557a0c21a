// The program's entry: what the command line asks for, the administrator's reset, the system
// service, the /hash dialog, an installer's preset password, or guarding. A guarding start first
// asks whether a copy already runs (also the service's guard of this session), and ends at once,
// showing nothing, when one answers; otherwise it answers such questions itself, gives the service
// its sign of life, creates the controller (which loads the settings and creates the dialogs) and
// guards.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "SharedNames.h"
#include "app/ResetMessageBoxes.h"
#include "dialogs/UFrmHash.h"
#include "guardian/GuardEvents.h"
#include "guardian/PasswordResetCommand.h"
#include "guardian/PresetPasswordCommand.h"
#include "record/PendingErrors.h"
#include "guardian/RecordTexts.h"
#include "guardian/RunningCopy.h"
#include "guardian/ServiceGuard.h"
#include "guardian/StartMode.h"
#include "guardian/TfrmAssistant.h"
#include "service/GuardService.h"
#include "service/GuardedAccounts.h"
#include "winapi/Com.h"
#include "winapi/ErrorSink.h"
#include "winapi/Win32Calendar.h"
#include "winapi/Win32Clock.h"
#include "winapi/Win32CopyChannel.h"
#include "winapi/Win32Handles.h"
#include "winapi/Win32Record.h"
#include "winapi/Win32Registry.h"
#include "winapi/Win32ServiceChannel.h"
#include "winapi/Win32ServiceHost.h"
#include "winapi/Win32Shell.h"
#include "winapi/forms/Application.h"
#include "winapi/forms/Boundary.h"
#include "winapi/forms/RunningCopyWindow.h"
#include "winapi/forms/ServiceHeartbeat.h"

namespace {

// Earlier versions' single-instance name: their installers and copies still look for it.
constexpr wchar_t kOneCopyMutex[] = L"" STUDYFENCE_ONE_COPY_MUTEX;
constexpr wchar_t kApplicationTitle[] = L"StudyFence";
// A guard's exit code, also when a second copy started by hand ends at once or an error got this
// far. The service's guard (SYSTEM) ends as a second copy with winapi::kSecondCopyExit instead, so
// that the service waits a moment before it tries again.
constexpr int kGuardExit = 0;

// The arguments after the program's name; none when the command line cannot be read.
std::vector<std::wstring> Arguments() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  winapi::UniqueHlocal owned(reinterpret_cast<HLOCAL>(argv));
  if (argv == nullptr)
    return {};
  return std::vector<std::wstring>(argv + std::min(count, 1), argv + count);
}

bool TrustedServer(const std::wstring& imagePath, bool elevated) {
  return guardian::IsTrustedCopy({imagePath, elevated});
}

int RunGuard() {
  // From the start: what fails before the controller exists is recorded at its first tick.
  record::PendingErrors errors;
  winapi::ErrorSinkScope sink(errors);
  // Taken by the running copy for the life of the process, for the older installers and copies;
  // never a reason to end, for any program may create it first. A failed create leaves no
  // handle, and the wait then fails rather than timing out.
  winapi::UniqueHandle mutex(CreateMutexW(nullptr, FALSE, kOneCopyMutex));
  guardian::StartFacts facts;
  facts.oneCopyNameHeld = WaitForSingleObject(mutex.get(), 0) == WAIT_TIMEOUT;
  winapi::Win32CopyChannel copies;
  facts.candidates = guardian::SurveyRunningCopies(copies);
  winapi::Win32ServiceChannel service(&TrustedServer);
  const guardian::GuardPlace place{winapi::OwnProcessId(), winapi::OwnSessionId()};
  facts.serviceGuardsSession = guardian::ServiceGuardsSession(service, place);
  const bool bySystem = winapi::Win32Shell().TokenElevation() == winapi::Elevation::LocalSystem;
  if (guardian::DecideStart(facts) == guardian::StartDecision::EndAsSecondCopy)
    return bySystem ? static_cast<int>(winapi::kSecondCopyExit) : kGuardExit;
  guardian::GuardStart start;
  // Only the service starts the guard as SYSTEM.
  start.byService = bySystem;
  // The service tells a boot in Safe Mode once, when it starts; a copy started by hand tells it.
  start.safeModeBoot = !bySystem && GetSystemMetrics(SM_CLEANBOOT) != 0;
  start.oneCopyNameHeld = facts.oneCopyNameHeld;

  // Before any window: the settings reach the Task Scheduler and the desktop shell through it.
  winapi::ComApartment com;
  forms::TApplication Application;
  Application.Initialize();
  Application.MainFormOnTaskBar = false;
  Application.SetTitle(kApplicationTitle);
  // Before the controller, which takes a while: a copy started meanwhile hears of this one.
  // Destroyed before it (the application owns the controller), so that no request reaches a
  // controller being destroyed.
  forms::TRunningCopyWindow answering;
  auto& assistant = Application.CreateForm<guardian::TfrmAssistant>(start, &errors);
  answering.OnEndGuarding = [&assistant] { assistant.EndGuarding(guardian::kEndedByReset); };
  {
    forms::ServiceHeartbeat heartbeat(
        answering.Handle(), service, place.processId, place.sessionId,
        [&assistant] { return assistant.TimerRanWithin(std::chrono::seconds(1)); });
    // Guarding goes on until the parent ends it.
    Application.RunContained();
  }
  // The loop ends only through the end of guarding (the password, or the reset's request): the
  // service leaves this session unguarded until the next logon.
  guardian::TellEndedByPassword(service, place);
  return kGuardExit;
}

int RunService() {
  winapi::Win32Registry registry;
  winapi::Win32ServiceHost host;
  service::GuardService logic(host, [&registry] { return service::ReadGuardedAccounts(registry); });
  bool ran = false;
  {
    winapi::Win32RecordWriter writer;
    winapi::Win32Calendar calendar;
    winapi::Win32Clock clock;
    record::Recorder recorder(writer, calendar, clock);
    record::PendingErrors errors;
    winapi::ErrorSinkScope sink(errors);
    logic.AttachRecorder(&recorder, GetSystemMetrics(SM_CLEANBOOT) != 0, &errors);
    ran = host.Run(logic);
    logic.AttachRecorder(nullptr, false);
  }
  // Not started by the service manager: guards, as a start without a switch does.
  return ran ? 0 : RunGuard();
}

int RunReset() {
  app::ResetMessageBoxes dialogs;
  winapi::Win32CopyChannel copies;
  winapi::Win32ServiceChannel service(&TrustedServer);
  winapi::Win32Registry registry;
  return guardian::RunPasswordReset(
      dialogs, copies, service, registry,
      [](std::chrono::milliseconds time) { Sleep(static_cast<DWORD>(time.count())); });
}

int RunHash() {
  forms::TApplication Application;
  Application.Initialize();
  Application.SetTitle(kApplicationTitle);
  Application.CreateForm<dialogs::TFrmHash>();
  Application.RunContained();
  return 0;
}

int Run() {
  const std::vector<std::wstring> arguments = Arguments();
  switch (guardian::StartModeOf(arguments)) {
    case guardian::StartMode::Reset:
      return forms::ContainErrors(&RunReset, static_cast<int>(guardian::kResetExitFailed),
                                  "the password reset");
    case guardian::StartMode::Service:
      return forms::ContainErrors(&RunService, kGuardExit, "the service");
    case guardian::StartMode::Hash:
      return forms::ContainErrors(&RunHash, 0, "the stored form dialog");
    case guardian::StartMode::StorePassword:
      return forms::ContainErrors(
          [&arguments] {
            winapi::Win32Registry registry;
            return guardian::RunStorePassword(registry, arguments[1]);
          },
          static_cast<int>(guardian::kPresetExitFailed), "storing the preset password");
    case guardian::StartMode::Guard:
      break;
  }
  return forms::ContainErrors(&RunGuard, kGuardExit, "guarding");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return forms::ContainErrors(&Run, kGuardExit, "the start");
}
