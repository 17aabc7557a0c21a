#include "guardian/TickRunner.h"

namespace guardian {

void TickRunner::EventArrived() {
  if (requested_)
    return;
  // A request that cannot be made leaves the event to the next timer tick.
  requested_ = requestTick_();
}

void TickRunner::RequestedTick() {
  // Cleared first: an event during this tick may come after what the tick has read.
  requested_ = false;
  Run();
}

void TickRunner::Run() {
  if (running_) {
    // Something inside the tick let the message loop run: the state may have changed after the
    // running tick read it, so one more tick follows it instead of running within it.
    EventArrived();
    return;
  }
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running{running_};
  tick_();
}

}  // namespace guardian
