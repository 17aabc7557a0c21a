// The program's entry: it first asks whether a copy already runs, and ends at once, showing
// nothing, when one answers; otherwise it answers such questions itself, creates the controller
// (which loads the settings and creates the dialogs) and guards.
#include <windows.h>

#include "guardian/RunningCopy.h"
#include "guardian/TfrmAssistant.h"
#include "winapi/Com.h"
#include "winapi/Win32CopyChannel.h"
#include "winapi/Win32Handles.h"
#include "winapi/forms/Application.h"
#include "winapi/forms/Boundary.h"
#include "winapi/forms/RunningCopyWindow.h"

namespace {

// Earlier versions' single-instance name: their installers and copies still look for it.
constexpr wchar_t kOneCopyMutex[] = L"hkOneCopyStudyFence";
constexpr wchar_t kApplicationTitle[] = L"StudyFence";
// The exit code in every case: also when a second copy ends at once, or an error got this far.
constexpr int kGuardExit = 0;

int RunGuard() {
  // Taken by the running copy for the life of the process, for the older installers and copies;
  // never a reason to end, for any program may create it first. A failed create leaves no
  // handle, and the wait then fails rather than timing out.
  winapi::UniqueHandle mutex(CreateMutexW(nullptr, FALSE, kOneCopyMutex));
  guardian::StartFacts facts;
  facts.oneCopyNameHeld = WaitForSingleObject(mutex.get(), 0) == WAIT_TIMEOUT;
  winapi::Win32CopyChannel copies;
  facts.candidates = guardian::SurveyRunningCopies(copies);
  if (guardian::DecideStart(facts) == guardian::StartDecision::EndAsSecondCopy)
    return kGuardExit;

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
  auto& assistant = Application.CreateForm<guardian::TfrmAssistant>();
  answering.OnEndGuarding = [&assistant] { assistant.EndGuarding(); };
  // Guarding goes on until the parent ends it.
  Application.RunContained();
  return kGuardExit;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return forms::ContainErrors(&RunGuard, kGuardExit);
}
