// The cost of one enforcement tick against the real window manager, with a stand-in meeting window
// already pinned: median and 99th percentile over many ticks.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "guardian/Enforcer.h"
#include "winapi/Win32WindowManager.h"

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 10000;
  winapi::Win32WindowManager wm;
  guardian::Enforcer enforcer(wm);
  enforcer.TrayWnd = wm.FindWindowW(guardian::kTaskbarClass, nullptr);

  // Bring the desktop to the steady state first: meeting window found, on top and maximised.
  for (int i = 0; i < 20; ++i) {
    enforcer.EnforceTick();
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
  }
  std::sort(ms.begin(), ms.end());
  std::printf("EnforceTick over %d ticks: median %.4f ms, p99 %.4f ms, max %.4f ms\n", ticks,
              ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
  return 0;
}
