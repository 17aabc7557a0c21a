#include "winapi/Win32Clipboard.h"

#include <cstring>

#include "winapi/Win32Handles.h"

namespace winapi {

namespace {

// Open for as long as the object lives.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  ~OpenedClipboard() {
    if (open_)
      CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;

  bool Open() const { return open_; }

 private:
  bool open_;
};

long LastErrorOr(long fallback) {
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? static_cast<long>(error) : fallback;
}

}  // namespace

long CopyTextToClipboard(HWND owner, const std::wstring& text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  UniqueHglobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
  if (!memory)
    return LastErrorOr(ERROR_NOT_ENOUGH_MEMORY);
  void* locked = GlobalLock(memory.get());
  if (locked == nullptr)
    return LastErrorOr(ERROR_NOT_ENOUGH_MEMORY);
  std::memcpy(locked, text.c_str(), bytes);
  GlobalUnlock(memory.get());

  OpenedClipboard clipboard(owner);
  if (!clipboard.Open())
    return LastErrorOr(ERROR_ACCESS_DENIED);
  if (EmptyClipboard() == FALSE)
    return LastErrorOr(ERROR_ACCESS_DENIED);
  if (SetClipboardData(CF_UNICODETEXT, memory.get()) == nullptr)
    return LastErrorOr(ERROR_ACCESS_DENIED);
  // The clipboard owns it now.
  static_cast<void>(memory.release());
  return ERROR_SUCCESS;
}

}  // namespace winapi
