#include "winapi/forms/LoopTimer.h"

#include <algorithm>
#include <vector>

#include "winapi/forms/Application.h"
#include "winapi/forms/Boundary.h"

namespace forms {

namespace {

// The stand-ins set, for their procedure, which the system calls with nothing but the id. The
// loop and its timers belong to one thread.
std::vector<TLoopTimer*>& StandIns() {
  static std::vector<TLoopTimer*> standIns;
  return standIns;
}

}  // namespace

TLoopTimer::TLoopTimer(TApplication& app, UINT intervalMs, std::function<void()> onTimer)
    : app_(app), intervalMs_(intervalMs), onTimer_(std::move(onTimer)) {
  waitable_.reset(CreateWaitableTimerW(nullptr, FALSE, nullptr));
  // Negative: relative, in 100 ns units.
  LARGE_INTEGER due{};
  due.QuadPart = -static_cast<LONGLONG>(intervalMs) * 10'000;
  if (waitable_ && !SetWaitableTimer(waitable_.get(), &due, static_cast<LONG>(intervalMs), nullptr,
                                     nullptr, FALSE)) {
    waitable_.reset();
  }
  // Until the loop waits for it, and for good without a wait handle.
  StandIn(true);
  app_.AddLoopTimer(this);
}

TLoopTimer::~TLoopTimer() {
  app_.RemoveLoopTimer(this);
  if (standIn_ != 0) {
    KillTimer(nullptr, standIn_);
    std::erase(StandIns(), this);
  }
}

void TLoopTimer::Elapsed() noexcept {
  // The loop and the system's timer procedure both call this: one error boundary for both.
  ContainErrors(
      [this] {
        onTimer_();
        return 0;
      },
      0, "the timer");
}

void TLoopTimer::StandIn(bool on) {
  if (!on && !waitable_)
    return;
  if (on == (standIn_ != 0))
    return;
  if (on) {
    standIn_ = SetTimer(nullptr, 0, intervalMs_, &TLoopTimer::StandInElapsed);
    if (standIn_ != 0)
      StandIns().push_back(this);
  } else {
    KillTimer(nullptr, standIn_);
    standIn_ = 0;
    std::erase(StandIns(), this);
  }
}

void CALLBACK TLoopTimer::StandInElapsed(HWND, UINT, UINT_PTR id, DWORD) {
  const auto& standIns = StandIns();
  const auto it = std::find_if(standIns.begin(), standIns.end(),
                               [id](const TLoopTimer* timer) { return timer->standIn_ == id; });
  // Killed with its message already taken: nothing is due.
  if (it == standIns.end())
    return;
  (*it)->Elapsed();
}

}  // namespace forms
