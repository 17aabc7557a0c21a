// The cost of one enforcement tick against the real window manager, with a stand-in meeting window
// already pinned and, as in the program, the other monitors' covers: median and 99th percentile
// over many ticks; then the same with the parent's record on, once with nothing to record (normal
// guarding) and once with an event at every tick (a program reopened in a loop: the flood rule
// holds back all but a few a minute, and the writer's thread does the writing). Also how many
// window-manager calls a tick makes, counted as the host's budget test counts them.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/CountingWindowManager.h"
#include "guardian/Enforcer.h"
#include "guardian/ScreenCovers.h"
#include "record/Recorder.h"
#include "settings/Settings.h"
#include "winapi/Win32Calendar.h"
#include "winapi/Win32Clock.h"
#include "winapi/Win32Record.h"
#include "winapi/Win32Registry.h"
#include "winapi/Win32WindowManager.h"

namespace {

// The covers' own messages (painting) are handled between ticks, as the program's loop does.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    DispatchMessageW(&msg);
}

void Measure(const char* what, int ticks, guardian::Enforcer& enforcer,
             const std::function<void()>& beforeTick) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> ms;
  ms.reserve(ticks);
  for (int i = 0; i < ticks; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    beforeTick();
    enforcer.EnforceTick();
    QueryPerformanceCounter(&end);
    ms.push_back(1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart);
    Pump();
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%d monitor(s), %s: ", GetSystemMetrics(SM_CMONITORS), what);
  std::printf("EnforceTick over %d ticks: median %.4f ms, p99 %.4f ms, max %.4f ms\n", ticks,
              ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
}

// A folder of the benchmark's own for the record, so that the program's is left alone.
std::wstring RecordBase() {
  wchar_t temp[MAX_PATH];
  return std::wstring(temp, GetTempPathW(MAX_PATH, temp)) + L"tick_bench";
}

}  // namespace

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 10000;
  winapi::Win32WindowManager real;
  // Counted as the host test counts them against the fake.
  testing_support::CountingWindowManager wm(real);
  guardian::Enforcer enforcer(wm);
  guardian::ScreenCovers covers;
  enforcer.AttachCovers(&covers);
  // The settings of the test bed's prefix, where a password is stored: the tick guards as the
  // program's does, with the look above and inside the meeting window.
  winapi::Win32Registry registry;
  settings::Settings inForce(registry);
  inForce.Load();
  enforcer.AttachSettings(&inForce);
  enforcer.TrayWnd = wm.FindWindowW(guardian::kTaskbarClass, nullptr);

  // Bring the desktop to the steady state first: meeting window found, on top and maximised.
  for (int i = 0; i < 20; ++i) {
    enforcer.EnforceTick();
    Pump();
    Sleep(50);
  }
  if (enforcer.hwndFind == nullptr) {
    std::fprintf(stderr, "no meeting window: start meeting_standin.exe first\n");
    return 1;
  }

  wm.Reset();
  Measure("record off", ticks, enforcer, [] {});
  std::printf("%d monitor(s): window-manager calls per tick: %s\n", GetSystemMetrics(SM_CMONITORS),
              wm.PerTick(ticks).c_str());

  const std::wstring base = RecordBase();
  CreateDirectoryW(base.c_str(), nullptr);
  {
    winapi::Win32RecordWriter writer(base);
    winapi::Win32Calendar calendar;
    winapi::Win32Clock clock;
    record::Recorder recorder(writer, calendar, clock);
    enforcer.AttachRecorder(&recorder);
    Measure("record on", ticks, enforcer, [&] { recorder.FlushNow(); });
    Measure("record on, an event every tick", ticks, enforcer, [&] {
      recorder.Note(record::Kind::ProgramMinimised, L"loop.exe");
      recorder.FlushNow();
    });
    enforcer.AttachRecorder(nullptr);
  }
  return 0;
}
