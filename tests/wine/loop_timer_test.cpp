// The loop timer ticks whoever runs the message loop: our own loop, a modal loop of the system's
// started inside a message (a message box here; a menu or a dragged window behave alike), and a
// pump that is not ours at all.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/TestBed.h"
#include "winapi/forms/Application.h"
#include "winapi/forms/Form.h"
#include "winapi/forms/LoopTimer.h"

namespace {

using namespace std::chrono_literals;

constexpr UINT kInterval = 20;  // ms
constexpr UINT kShowBoxMessage = WM_APP + 9;
constexpr wchar_t kBoxCaption[] = L"LoopTimerTest";

// Shows a message box when asked: the system's modal loop runs inside that message.
class BoxForm final : public forms::Form {
 public:
  explicit BoxForm(forms::TApplication& app) : forms::Form(app) {
    CreateForm(forms::FormDesign{L"LoopTimerTestForm"});
  }
  bool boxShown = false;
  bool boxEnded = false;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kShowBoxMessage) {
      boxShown = true;
      MessageBoxW(Handle(), L"modal", kBoxCaption, MB_OK);
      boxShown = false;
      boxEnded = true;
      return 0;
    }
    return forms::Form::HandleMessage(message, wParam, lParam);
  }
};

class LoopTimerTest : public testing::Test {
 protected:
  void SetUp() override { app_.Initialize(); }

  // Our loop, until `condition` or the timeout.
  bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= deadline || !app_.HandleMessage())
        return false;
    }
    return true;
  }

  forms::TApplication app_;
  int ticks_ = 0;
};

TEST_F(LoopTimerTest, TicksInOurLoop_AndInAPumpNotOursAfterward) {
  forms::TLoopTimer timer(app_, kInterval, [&] { ++ticks_; });
  ASSERT_TRUE(RunUntil([&] { return ticks_ >= 3; }, 5s));
  const int ours = ticks_;
  // Our loop has handed back: whatever pumps now keeps the ticks coming.
  EXPECT_TRUE(testbed::WaitUntil([&] { return ticks_ >= ours + 3; }, 5s));
}

// Posted, the message is handed out by our loop; sent from another thread (as the shell sends the
// tray icon's clicks), it runs inside our loop's look at the queue.
struct Delivery {
  const char* name;
  void (*deliver)(HWND window);
};
const Delivery kDeliveries[] = {
    {"posted", [](HWND window) { PostMessageW(window, kShowBoxMessage, 0, 0); }},
    {"sent from another thread",
     [](HWND window) {
       std::thread([window] { SendNotifyMessageW(window, kShowBoxMessage, 0, 0); }).join();
     }},
};

TEST_F(LoopTimerTest, TicksWhileTheSystemsModalLoopRunsInsideAMessage) {
  for (const Delivery& delivery : kDeliveries) {
    SCOPED_TRACE(delivery.name);
    BoxForm form(app_);
    int inBox = 0;
    bool closedByTicks = false;
    forms::TLoopTimer timer(app_, kInterval, [&] {
      if (!form.boxShown || ++inBox != 3)
        return;
      closedByTicks = true;
      PostMessageW(FindWindowW(L"#32770", kBoxCaption), WM_COMMAND, IDOK, 0);
    });
    // Without ticks in the box nothing would close it: this does, so that the test ends.
    std::atomic<bool> done = false;
    std::thread watchdog([&] {
      for (int i = 0; i < 100 && !done; ++i)
        Sleep(100);
      if (!done)
        PostMessageW(FindWindowW(L"#32770", kBoxCaption), WM_COMMAND, IDOK, 0);
    });
    delivery.deliver(form.Handle());
    EXPECT_TRUE(RunUntil([&] { return form.boxEnded; }, 15s));
    done = true;
    watchdog.join();
    EXPECT_TRUE(closedByTicks);
  }
}

}  // namespace
