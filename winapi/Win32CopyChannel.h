// The channel between copies on real Windows: the message-only windows of the class, looked up
// with FindWindowExW, their processes' image names and tokens, and requests sent with a time
// limit.
#pragma once

#include <windows.h>

#include <vector>

#include "winapi/CopyChannel.h"
#include "winapi/Win32Handles.h"

namespace winapi {

class Win32CopyChannel final : public CopyChannel {
 public:
  std::vector<CopyWindow> FindWindows() override;
  bool Ask(const CopyWindow& window, CopyRequest request) override;
  bool WaitForExit(const CopyWindow& window, std::chrono::milliseconds timeout) override;

 private:
  struct Found {
    HWND window;
    // Opened when the window was found, so that a later wait is on that process, not on one that
    // got its id after it ended. Null when it could not be opened.
    UniqueHandle process;
  };
  std::vector<Found> found_;
};

}  // namespace winapi
