// The developers' window probe: a program of its own, never started by the guard. It shows the
// foreground window's handle, title, class and child windows, so that one can learn how a meeting
// program's windows are made, and can release a window from the always-on-top group and maximise
// it as the guard does.
#include <windows.h>

#include "windowprobe/WindowProbeTexts.h"
#include "windowprobe/TFrmWindowProbe.h"
#include "winapi/forms/Application.h"
#include "winapi/forms/Boundary.h"

namespace {

int RunWindowProbe() {
  forms::TApplication Application;
  Application.Initialize();
  // The probe's window carries its own taskbar button; the application window stays hidden.
  Application.MainFormOnTaskBar = true;
  Application.SetTitle(windowprobe::kCaption);
  Application.CreateForm<windowprobe::TFrmWindowProbe>();
  Application.RunContained();
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return forms::ContainErrors(&RunWindowProbe, 0);
}
