// The developers' window inspector: a program of its own, never started by the guard. It shows the
// foreground window's handle, title, class and child windows, so that one can learn how a meeting
// program's windows are made, and can release a window from the always-on-top group and maximise
// it as the guard does.
#include <windows.h>

#include "inspector/InspectorTexts.h"
#include "inspector/TFrmInspector.h"
#include "winapi/forms/Application.h"
#include "winapi/forms/Boundary.h"

namespace {

int RunInspector() {
  forms::TApplication Application;
  Application.Initialize();
  // The inspector's window carries its own taskbar button; the application window stays hidden.
  Application.MainFormOnTaskBar = true;
  Application.SetTitle(inspector::kCaption);
  Application.CreateForm<inspector::TFrmInspector>();
  Application.RunContained();
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return forms::ContainErrors(&RunInspector, 0);
}
