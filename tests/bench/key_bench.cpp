// The keyboard hook's cost per key: from SendInput on one thread to the hook procedure's call on
// the hook's own thread, and until SendInput returns, over many keys (half of them passed, half
// dropped, as typing and the Windows key are). Once with the UI thread idle and once with it busy
// in unlock checks, which must make no difference: the hook does not run on it.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "guardian/KeyFilter.h"
#include "settings/PasswordHash.h"
#include "winapi/Win32Handles.h"
#include "winapi/forms/KeyboardHookThread.h"

namespace {

constexpr int kDefaultKeys = 10000;
constexpr wchar_t kPassword[] = L"secret";
constexpr wchar_t kClassName[] = L"KeyBenchWindow";
// A key the hook has not seen after this long was lost: the system took the hook away.
constexpr DWORD kLostAfterMs = 2000;

struct Measured {
  std::vector<double> toHook;    // ms from SendInput to the hook procedure's call
  std::vector<double> answered;  // ms from SendInput to its return
  int lost = 0;
};

double Ms(LONGLONG ticks, LONGLONG frequency) {
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency);
}

LONGLONG Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

INPUT Key(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// The hook as the program runs it, with the time of each call noted.
struct TimedHook {
  std::atomic<LONGLONG> lastCall{0};
  // Set at each call, for the sender to wait on without taking a processor from the hook.
  winapi::UniqueHandle called{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  guardian::KeyFilter filter;
  std::unique_ptr<forms::KeyboardHookThread> thread = forms::KeyboardHookThread::Start(
      [this](const winapi::KeyStroke& key) {
        lastCall.store(Now());
        const bool drop = filter.Judge(key, true) == guardian::KeyVerdict::Drop;
        SetEvent(called.get());
        return drop;
      },
      [this] { filter.ForgetHeldKeys(); });
};

Measured SendKeys(TimedHook& hook, int keys) {
  Measured m;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  for (int i = 0; i < keys; ++i) {
    // A, A up, Windows key, Windows key up, ...
    INPUT input = Key((i / 2) % 2 == 0 ? 'A' : VK_LWIN, i % 2 == 1);
    ResetEvent(hook.called.get());
    const LONGLONG start = Now();
    SendInput(1, &input, sizeof input);
    const LONGLONG returned = Now();
    if (WaitForSingleObject(hook.called.get(), kLostAfterMs) != WAIT_OBJECT_0) {
      ++m.lost;
      continue;
    }
    m.toHook.push_back(Ms(hook.lastCall.load() - start, frequency.QuadPart));
    m.answered.push_back(Ms(returned - start, frequency.QuadPart));
  }
  return m;
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Report(const char* title, std::vector<double> ms) {
  if (ms.empty())
    return;
  std::sort(ms.begin(), ms.end());
  std::printf("  %s: median %.4f ms, p99 %.4f ms, max %.4f ms\n", title, ms[ms.size() / 2],
              ms[ms.size() * 99 / 100], ms.back());
}

// The sender runs on a thread of its own; this, the UI thread, pumps its window's messages and,
// when busy, runs unlock checks back to back between them.
void Run(TimedHook& hook, int keys, bool busy, const std::wstring& stored) {
  Measured m;
  std::atomic<bool> done{false};
  std::thread sender([&] {
    m = SendKeys(hook, keys);
    done.store(true);
  });
  int checks = 0;
  while (!done.load()) {
    if (busy) {
      settings::VerifyPassword(kPassword, stored);
      ++checks;
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    Pump();
  }
  sender.join();
  Pump();
  std::printf("Keyboard hook over %d key events, UI thread %s", keys,
              busy ? "busy in unlock checks" : "idle");
  if (busy)
    std::printf(" (%d checks meanwhile)", checks);
  std::printf(":\n");
  Report("SendInput to the hook procedure", m.toHook);
  Report("SendInput returned", m.answered);
  if (m.lost > 0)
    std::printf("  %d key events never reached the hook\n", m.lost);
}

}  // namespace

int main(int argc, char** argv) {
  const int keys = argc > 1 ? std::atoi(argv[1]) : kDefaultKeys;
  // The keys go to a window of the UI thread, as they would to the meeting window.
  WNDCLASSW wc{};
  wc.lpfnWndProc = &DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, kClassName, L"key bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                300, 200, nullptr, nullptr, wc.hInstance, nullptr);
  SetForegroundWindow(window);
  SetFocus(window);

  TimedHook hook;
  if (!hook.thread) {
    std::fprintf(stderr, "the keyboard hook was refused\n");
    return 1;
  }
  const std::wstring stored = settings::HashPassword(kPassword);
  Run(hook, keys, false, stored);
  Run(hook, keys, true, stored);
  DestroyWindow(window);
  return 0;
}
