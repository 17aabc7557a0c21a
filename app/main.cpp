// The program's entry: prepare the application, create the controller (which loads the settings and
// creates the dialogs), then run only if no other copy owns the single-instance mutex.
#include <windows.h>

#include "guardian/TfrmAssistant.h"
#include "winapi/Com.h"
#include "winapi/Win32Handles.h"
#include "winapi/forms/Application.h"
#include "winapi/forms/Boundary.h"

namespace {

constexpr wchar_t kOneCopyMutex[] = L"hkOneCopyStudyFence";
constexpr wchar_t kApplicationTitle[] = L"StudyFence";

int RunStudyFence() {
  // Before any window: the settings reach the Task Scheduler and the desktop shell through it.
  winapi::ComApartment com;
  forms::TApplication Application;
  Application.Initialize();
  Application.MainFormOnTaskBar = false;
  Application.SetTitle(kApplicationTitle);
  Application.CreateForm<guardian::TfrmAssistant>();

  // Held for the life of the process: owning it marks the running copy. A failed create leaves no
  // handle, the wait then fails rather than timing out, and this copy runs.
  winapi::UniqueHandle mutex(CreateMutexW(nullptr, FALSE, kOneCopyMutex));
  if (WaitForSingleObject(mutex.get(), 0) != WAIT_TIMEOUT) {
    // Guarding goes on until the parent ends it.
    Application.RunContained();
  }
  return 0;
}

}  // namespace

// The exit code is 0 in every case, also when an error got this far.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return forms::ContainErrors(&RunStudyFence, 0);
}
