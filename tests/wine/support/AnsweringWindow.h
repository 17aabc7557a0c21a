// A window of the running copies' class in the test's own process, answering exactly as a
// running copy does: what a child's program can make. On a thread of its own, so that it answers
// even while the test thread waits without pumping messages (as it does while a program it starts
// gets ready).
#pragma once

#include <windows.h>

#include <thread>

namespace testbed {

class AnsweringWindow {
 public:
  AnsweringWindow();
  ~AnsweringWindow();
  AnsweringWindow(const AnsweringWindow&) = delete;
  AnsweringWindow& operator=(const AnsweringWindow&) = delete;

  bool Created() const { return created_; }

 private:
  std::thread thread_;
  DWORD threadId_ = 0;
  bool created_ = false;
};

}  // namespace testbed
