// A handler that fails, fails only its own message: the window, its timer and the thread's
// message loop go on, as the guard must; and the failure reaches the program's error sink.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestBed.h"
#include "winapi/ErrorSink.h"
#include "winapi/forms/Application.h"
#include "winapi/forms/Form.h"
#include "winapi/forms/LoopTimer.h"
#include "winapi/forms/Timer.h"

namespace {

using namespace std::chrono_literals;

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kFailingMessage = WM_APP + 7;

class FailingForm final : public forms::Form {
 public:
  explicit FailingForm(forms::TApplication& app) : forms::Form(app) {
    CreateForm(forms::FormDesign{L"FailingTestForm"});
  }

  int ticks = 0;
  int messages = 0;

 protected:
  void OnTimer(UINT_PTR) override {
    ++ticks;
    throw std::runtime_error("a tick failed");
  }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kFailingMessage) {
      ++messages;
      throw std::runtime_error("a message failed");
    }
    return forms::Form::HandleMessage(message, wParam, lParam);
  }
};

class KeptErrors final : public winapi::ErrorSink {
 public:
  void Report(std::string_view what) noexcept override {
    const std::lock_guard lock(mutex_);
    reports_.emplace_back(what);
  }
  std::vector<std::string> Reports() {
    const std::lock_guard lock(mutex_);
    return reports_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> reports_;
};

class ErrorBoundaryTest : public testing::Test {
 protected:
  void SetUp() override { app_.Initialize(); }

  forms::TApplication app_;
  KeptErrors errors_;
  winapi::ErrorSinkScope sink_{errors_};
};

TEST_F(ErrorBoundaryTest, TimerHandlerThatThrows_NextTicksStillCome) {
  FailingForm form(app_);
  forms::TTimer timer(form.Handle(), kTimerId, 20);
  EXPECT_TRUE(testbed::WaitUntil([&] { return form.ticks >= 3; }, 5s));
}

// Ticking in our loop and then in a pump that is not ours, where the stand-in's procedure is
// called from inside the system.
TEST_F(ErrorBoundaryTest, LoopTimerWhoseHandlerThrows_NextTicksStillComeInEveryLoop) {
  int ticks = 0;
  forms::TLoopTimer timer(app_, 20, [&] {
    ++ticks;
    throw std::runtime_error("a tick failed");
  });
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (ticks < 3 && std::chrono::steady_clock::now() < deadline && app_.HandleMessage()) {
  }
  ASSERT_GE(ticks, 3);
  const int ours = ticks;
  EXPECT_TRUE(testbed::WaitUntil([&] { return ticks >= ours + 3; }, 5s));
  const auto reports = errors_.Reports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front(), "the timer failed: a tick failed");
}

TEST_F(ErrorBoundaryTest, SentMessageWhoseHandlerThrows_AnswersZeroAndTheWindowLives) {
  FailingForm form(app_);
  EXPECT_EQ(SendMessageW(form.Handle(), kFailingMessage, 0, 0), 0);
  EXPECT_EQ(SendMessageW(form.Handle(), kFailingMessage, 0, 0), 0);
  EXPECT_EQ(form.messages, 2);
  EXPECT_TRUE(IsWindow(form.Handle()));
  EXPECT_EQ(errors_.Reports(),
            std::vector<std::string>(2, "handling a window message failed: a message failed"));
}

}  // namespace
