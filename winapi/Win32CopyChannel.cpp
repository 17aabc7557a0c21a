#include "winapi/Win32CopyChannel.h"

#include <string>

#include "winapi/Win32ProcessFacts.h"

namespace winapi {

namespace {

// Enough to read the image name and the token, and to wait for the end; granted on an elevated
// process to an elevated caller, the only kind that may act on the answer.
constexpr DWORD kProcessAccess = PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE;
}  // namespace

std::vector<CopyWindow> Win32CopyChannel::FindWindows() {
  found_.clear();
  std::vector<CopyWindow> windows;
  for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, kCopyWindowClass, nullptr);
       window != nullptr; window = FindWindowExW(HWND_MESSAGE, window, kCopyWindowClass, nullptr)) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == 0 || processId == GetCurrentProcessId())
      continue;
    UniqueHandle process(OpenProcess(kProcessAccess, FALSE, processId));
    windows.push_back({found_.size(), ImagePathOf(process.get()), IsElevated(process.get())});
    found_.push_back({window, std::move(process)});
  }
  return windows;
}

bool Win32CopyChannel::Ask(const CopyWindow& window, CopyRequest request) {
  if (window.id >= found_.size())
    return false;
  const UINT message = RegisterWindowMessageW(kCopyMessageName);
  if (message == 0)
    return false;
  DWORD_PTR answer = 0;
  // SMTO_ABORTIFHUNG: a copy that has stopped pumping messages fails at once rather than at the
  // time limit.
  const LRESULT sent =
      SendMessageTimeoutW(found_[window.id].window, message, static_cast<WPARAM>(request), 0,
                          SMTO_ABORTIFHUNG, static_cast<UINT>(kCopyAnswerTimeout.count()), &answer);
  return sent != 0 && answer == static_cast<DWORD_PTR>(kCopyAnswer);
}

bool Win32CopyChannel::WaitForExit(const CopyWindow& window, std::chrono::milliseconds timeout) {
  if (window.id >= found_.size() || !found_[window.id].process)
    return false;
  return WaitForSingleObject(found_[window.id].process.get(),
                             static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

}  // namespace winapi
