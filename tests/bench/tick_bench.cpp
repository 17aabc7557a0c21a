// The cost of one enforcement tick against the real window manager, with a stand-in meeting window
// already pinned and, as in the program, the other monitors' covers: median and 99th percentile
// over many ticks.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "guardian/Enforcer.h"
#include "guardian/ScreenCovers.h"
#include "winapi/Win32WindowManager.h"

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 10000;
  winapi::Win32WindowManager wm;
  guardian::Enforcer enforcer(wm);
  guardian::ScreenCovers covers;
  enforcer.AttachCovers(&covers);
  enforcer.TrayWnd = wm.FindWindowW(guardian::kTaskbarClass, nullptr);
  // The covers' own messages (painting) are handled between ticks, as the program's loop does.
  const auto pump = [] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&msg);
  };

  // Bring the desktop to the steady state first: meeting window found, on top and maximised.
  for (int i = 0; i < 20; ++i) {
    enforcer.EnforceTick();
    pump();
    Sleep(50);
  }
  if (enforcer.hwndFind == nullptr) {
    std::fprintf(stderr, "no meeting window: start meeting_standin.exe first\n");
    return 1;
  }

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> ms;
  ms.reserve(ticks);
  for (int i = 0; i < ticks; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    enforcer.EnforceTick();
    QueryPerformanceCounter(&end);
    ms.push_back(1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart);
    pump();
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%d monitor(s): ", GetSystemMetrics(SM_CMONITORS));
  std::printf("EnforceTick over %d ticks: median %.4f ms, p99 %.4f ms, max %.4f ms\n", ticks,
              ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
  return 0;
}
