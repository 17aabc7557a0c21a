// Calls that may wait on another program: the caller waits for each only its bound, a call that
// does not come back holds its own thread and no other call queues behind it, and letting go of
// the calls never waits for one that is still out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "winapi/BoundedCalls.h"

namespace {

using namespace std::chrono_literals;

// Long enough for any call that returns at once; never reached by one that does.
constexpr auto kGenerous = 60s;
// A call held at a gate counts as not back after this.
constexpr auto kShort = 20ms;

// Holds the calls that pass it until it opens: a program that does not answer, then does.
class Gate {
 public:
  void Pass() {
    std::unique_lock lock(mutex_);
    open_changed_.wait(lock, [&] { return open_; });
  }
  void Open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    open_changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_changed_;
  bool open_ = false;
};

void WaitUntilIdle(const winapi::BoundedCalls& calls) {
  while (calls.Busy())
    std::this_thread::sleep_for(1ms);
}

TEST(BoundedCalls, CallThatReturns_RunsOnAnotherThreadAndAnswers) {
  winapi::BoundedCalls calls(kGenerous);
  std::thread::id ranOn;
  EXPECT_TRUE(calls.Run([&ranOn] { ranOn = std::this_thread::get_id(); }));
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_EQ(calls.Answer<int>([] { return 7; }), 7);
}

TEST(BoundedCalls, CallNotBack_RefusesTheNextWithoutRunningItUntilItIsBack) {
  winapi::BoundedCalls calls(kShort);
  auto gate = std::make_shared<Gate>();
  EXPECT_FALSE(calls.Run([gate] { gate->Pass(); }));
  EXPECT_TRUE(calls.Busy());

  auto ran = std::make_shared<std::atomic<bool>>(false);
  EXPECT_FALSE(calls.Run([ran] { *ran = true; }));
  EXPECT_EQ(calls.Answer<int>([] { return 7; }), std::nullopt);

  gate->Open();
  WaitUntilIdle(calls);
  EXPECT_FALSE(*ran) << "a refused call ran after all";
  EXPECT_EQ(calls.Answer<int>([] { return 7; }), 7);
}

TEST(BoundedCalls, LetGoWhileACallIsOut_DoesNotWaitAndTheCallEndsSafely) {
  auto gate = std::make_shared<Gate>();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  auto threadEnded = std::make_shared<std::atomic<bool>>(false);
  auto calls = std::make_unique<winapi::BoundedCalls>(
      kShort, [] {}, [threadEnded] { *threadEnded = true; });
  EXPECT_FALSE(calls->Run([gate, ended] {
    gate->Pass();
    *ended = true;
  }));
  calls.reset();  // would hang here if it waited for the call

  gate->Open();
  while (!*threadEnded)
    std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(*ended);
}

TEST(BoundedCalls, StartAndEnd_RunOnTheCallsThread) {
  auto startedOn = std::make_shared<std::thread::id>();
  auto endedOn = std::make_shared<std::thread::id>();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  std::thread::id ranOn;
  {
    winapi::BoundedCalls calls(
        kGenerous, [startedOn] { *startedOn = std::this_thread::get_id(); },
        [endedOn, ended] {
          *endedOn = std::this_thread::get_id();
          *ended = true;
        });
    EXPECT_TRUE(calls.Run([&ranOn] { ranOn = std::this_thread::get_id(); }));
  }
  while (!*ended)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(*startedOn, ranOn);
  EXPECT_EQ(*endedOn, ranOn);
}

}  // namespace
