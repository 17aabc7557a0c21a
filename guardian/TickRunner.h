// When the enforcement tick runs: on every timer tick, and as soon as the message loop is free
// after a window event that may need it (a window came to the front, was created or minimised).
// Events that arrive before their tick has run share it, so a burst of events costs one tick, and
// a tick never runs inside another one.
#pragma once

#include <functional>

namespace guardian {

class TickRunner {
 public:
  // requestTick asks the message loop to call RequestedTick later and answers whether it will.
  TickRunner(std::function<void()> tick, std::function<bool()> requestTick)
      : tick_(std::move(tick)), requestTick_(std::move(requestTick)) {}

  void TimerTick() { Run(); }
  void EventArrived();
  void RequestedTick();

 private:
  void Run();

  std::function<void()> tick_;
  std::function<bool()> requestTick_;
  bool requested_ = false;
  bool running_ = false;
};

}  // namespace guardian
