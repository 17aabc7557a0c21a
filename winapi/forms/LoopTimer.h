// A periodic timer that the application's message loop waits for beside the messages. An idle
// tick then costs one wait and no timer message: under Wine every message a thread with windows
// waits for also polls its X connection, two or three times over, which made the waits the bulk
// of an idle guard's cost.
//
// The loop sees the timer only while it waits. Whenever a message is being handled, a modal loop
// that is not ours may run inside it (a menu, a message box, a window being dragged), and so
// may a test's own pump; for that time a window timer of the same interval stands in and keeps
// the ticks coming. The stand-in is set when the loop wakes for a message (sent messages run
// inside its look at the queue) and killed when the loop waits again, so an idle tick costs
// neither.
#pragma once

#include <windows.h>

#include <functional>

#include "winapi/Win32Handles.h"

namespace forms {

class TApplication;

class TLoopTimer {
 public:
  // `onTimer` runs on this thread, from the loop or from the stand-in; the first time after one
  // interval.
  TLoopTimer(TApplication& app, UINT intervalMs, std::function<void()> onTimer);
  ~TLoopTimer();
  TLoopTimer(const TLoopTimer&) = delete;
  TLoopTimer& operator=(const TLoopTimer&) = delete;

  // For the loop. Null when the system gave no waitable timer: the stand-in then carries every
  // tick, as a plain window timer would.
  HANDLE WaitHandle() const { return waitable_.get(); }
  // The loop saw the wait handle signalled. An error fails this tick only.
  void Elapsed() noexcept;
  // Whether the stand-in carries the ticks; always true without a wait handle.
  void StandIn(bool on);

 private:
  static void CALLBACK StandInElapsed(HWND, UINT, UINT_PTR id, DWORD);

  TApplication& app_;
  UINT intervalMs_;
  std::function<void()> onTimer_;
  winapi::UniqueHandle waitable_;
  // The thread timer's id while the stand-in is set.
  UINT_PTR standIn_ = 0;
};

}  // namespace forms
