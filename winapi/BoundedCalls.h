// Calls that may wait on another program (a window whose program is suspended, the shell's process
// behind a COM object) run on a thread of their own, one at a time, and the caller waits for each
// only a bounded time. A call that does not come back holds that thread, not the caller: while it
// is out, further calls are refused at once instead of queueing behind it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace winapi {

class BoundedCalls {
 public:
  // `atStart` and `atEnd` run on the worker thread around every call it ever makes (to enter and
  // leave a COM apartment, say). The thread starts at the first call.
  explicit BoundedCalls(std::chrono::milliseconds bound, std::function<void()> atStart = {},
                        std::function<void()> atEnd = {})
      : bound_(bound), state_(std::make_shared<State>()) {
    state_->atStart = std::move(atStart);
    state_->atEnd = std::move(atEnd);
  }
  // Never waits: a call still out keeps the thread until it returns (or the process ends), and the
  // thread then ends by itself.
  ~BoundedCalls() {
    {
      const std::lock_guard lock(state_->mutex);
      state_->stop = true;
    }
    state_->changed.notify_all();
    if (worker_.joinable())
      worker_.detach();
  }
  BoundedCalls(const BoundedCalls&) = delete;
  BoundedCalls& operator=(const BoundedCalls&) = delete;

  // Whether the call ran and returned within the bound. False at once, without running it, while an
  // earlier call is still out. The call may outlive this one: it must own what it uses (capture by
  // value).
  bool Run(std::function<void()> call) {
    std::unique_lock lock(state_->mutex);
    if (state_->busy)
      return false;
    if (!worker_.joinable())
      worker_ = std::thread(&BoundedCalls::Serve, state_);
    state_->busy = true;
    state_->next = std::move(call);
    const std::uint64_t ticket = ++state_->issued;
    state_->changed.notify_all();
    return state_->changed.wait_for(lock, bound_, [&] { return state_->finished >= ticket; });
  }

  // The call's answer when it came back within the bound.
  template <typename Result, typename Call>
  std::optional<Result> Answer(Call call) {
    auto answer = std::make_shared<std::optional<Result>>();
    if (!Run([answer, call = std::move(call)]() mutable { *answer = call(); }))
      return std::nullopt;
    return std::move(*answer);
  }

  // An earlier call has not come back yet.
  bool Busy() const {
    const std::lock_guard lock(state_->mutex);
    return state_->busy;
  }

 private:
  // Shared with the worker thread, which may outlive this object.
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> atStart;
    std::function<void()> atEnd;
    std::function<void()> next;
    bool busy = false;
    bool stop = false;
    std::uint64_t issued = 0;
    std::uint64_t finished = 0;
  };

  static void Serve(std::shared_ptr<State> state) {
    if (state->atStart)
      state->atStart();
    std::unique_lock lock(state->mutex);
    for (;;) {
      state->changed.wait(lock, [&] { return state->next || state->stop; });
      if (!state->next)
        break;
      std::function<void()> call = std::move(state->next);
      state->next = nullptr;
      lock.unlock();
      call();
      // What the call owns is let go here, on the thread that used it.
      call = nullptr;
      lock.lock();
      state->busy = false;
      ++state->finished;
      state->changed.notify_all();
    }
    lock.unlock();
    if (state->atEnd)
      state->atEnd();
  }

  std::chrono::milliseconds bound_;
  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace winapi
