// The running copy's answer to the other copies (winapi/CopyChannel.h): a message-only window of
// the channel's class, which no one sees and no window enumeration shows, answering "is a copy
// running?" at any time and "end guarding" once it has been told how.
#pragma once

#include <windows.h>

#include <functional>

#include "winapi/forms/Window.h"

namespace forms {

class TRunningCopyWindow final : public Window {
 public:
  // Created on the thread that runs the message loop, which answers for it.
  TRunningCopyWindow();

  // Whether the window exists: without it no other copy learns that this one runs.
  bool Created() const { return Handle() != nullptr; }

  // Ends the guard. Until it is set an "end guarding" request goes unanswered, and the one who
  // asked knows that nothing ended.
  std::function<void()> OnEndGuarding;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  UINT requestMessage_;
};

}  // namespace forms
