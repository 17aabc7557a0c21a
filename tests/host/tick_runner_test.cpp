#include "guardian/TickRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

namespace {

using guardian::TickRunner;

// The message loop as the runner sees it: requests wait here until the test delivers them.
struct Loop {
  int ticks = 0;
  int depth = 0;
  int deepest = 0;
  int pending = 0;
  bool accepts = true;
  std::function<void()> duringTick;
  TickRunner runner{[this] { Tick(); }, [this] { return Request(); }};

  void Tick() {
    ++ticks;
    ++depth;
    deepest = std::max(deepest, depth);
    if (duringTick) {
      auto inside = std::move(duringTick);
      inside();
    }
    --depth;
  }
  bool Request() {
    if (accepts)
      ++pending;
    return accepts;
  }
  void Deliver() {
    for (; pending > 0; --pending)
      runner.RequestedTick();
  }
};

TEST(TickRunner, EventsBeforeTheirTick_ShareOneTick) {
  Loop loop;
  for (int i = 0; i < 100; ++i)
    loop.runner.EventArrived();
  EXPECT_EQ(loop.ticks, 0);
  EXPECT_EQ(loop.pending, 1);
  loop.Deliver();
  EXPECT_EQ(loop.ticks, 1);

  loop.runner.EventArrived();
  EXPECT_EQ(loop.pending, 1) << "a later event asks again";
}

// Whatever reaches the runner while a tick runs (the loop pumped by something inside it) must
// not run a tick inside it, and must not be lost either: one tick follows.
TEST(TickRunner, DuringATick_NothingRunsInsideAndOneTickFollows) {
  struct Case {
    const char* name;
    std::function<void(TickRunner&)> inside;
  };
  const Case cases[] = {
      {"event", [](TickRunner& r) { r.EventArrived(); }},
      {"timer", [](TickRunner& r) { r.TimerTick(); }},
      {"requested tick", [](TickRunner& r) { r.RequestedTick(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loop loop;
    loop.duringTick = [&] { c.inside(loop.runner); };
    loop.runner.TimerTick();
    EXPECT_EQ(loop.deepest, 1);
    EXPECT_EQ(loop.ticks, 1);
    loop.Deliver();
    EXPECT_EQ(loop.ticks, 2);
    EXPECT_EQ(loop.deepest, 1);
  }
}

TEST(TickRunner, RequestRefused_NextEventAsksAgain) {
  Loop loop;
  loop.accepts = false;
  loop.runner.EventArrived();
  loop.accepts = true;
  loop.runner.EventArrived();
  EXPECT_EQ(loop.pending, 1);
}

TEST(TickRunner, FailedTick_DoesNotBlockTheNext) {
  int ticks = 0;
  bool fail = true;
  TickRunner runner(
      [&] {
        ++ticks;
        if (std::exchange(fail, false))
          throw std::runtime_error("tick failed");
      },
      [] { return false; });
  EXPECT_THROW(runner.TimerTick(), std::runtime_error);
  runner.TimerTick();
  EXPECT_EQ(ticks, 2);
}

}  // namespace
