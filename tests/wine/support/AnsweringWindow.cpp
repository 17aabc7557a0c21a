#include "support/AnsweringWindow.h"

#include <future>

#include "winapi/forms/RunningCopyWindow.h"

namespace testbed {

AnsweringWindow::AnsweringWindow() {
  std::promise<bool> created;
  std::future<bool> ready = created.get_future();
  thread_ = std::thread([this, &created] {
    threadId_ = GetCurrentThreadId();
    MSG msg;
    // The thread's queue, before the destructor posts to it.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    forms::TRunningCopyWindow window;
    created.set_value(window.Created());
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
      DispatchMessageW(&msg);
  });
  created_ = ready.get();
}

AnsweringWindow::~AnsweringWindow() {
  PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  thread_.join();
}

}  // namespace testbed
