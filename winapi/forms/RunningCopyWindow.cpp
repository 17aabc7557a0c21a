#include "winapi/forms/RunningCopyWindow.h"

#include "winapi/CopyChannel.h"

namespace forms {

TRunningCopyWindow::TRunningCopyWindow()
    : requestMessage_(RegisterWindowMessageW(winapi::kCopyMessageName)) {
  // No ChangeWindowMessageFilter(Ex) for this message, on purpose: Windows then keeps every
  // program of a lower integrity level, the child's unelevated ones among them, from sending it
  // to this elevated copy. Only elevated programs (a second copy, the administrator's reset, the
  // installer) can ask, and above all only they can ask it to end.
  if (requestMessage_ == 0)
    return;
  CreateArgs args{winapi::kCopyWindowClass};
  args.parent = HWND_MESSAGE;
  CreateHandle(args);
}

LRESULT TRunningCopyWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != requestMessage_ || requestMessage_ == 0)
    return DefaultHandler(message, wParam, lParam);
  switch (static_cast<winapi::CopyRequest>(wParam)) {
    case winapi::CopyRequest::Query:
      return winapi::kCopyAnswer;
    case winapi::CopyRequest::EndGuarding:
      if (!OnEndGuarding)
        return 0;
      OnEndGuarding();
      return winapi::kCopyAnswer;
  }
  // A request of a later version: not taken.
  return 0;
}

}  // namespace forms
