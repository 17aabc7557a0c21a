// Owner types for the Windows handles the program holds.
#pragma once

#include <windows.h>
// Left out of <windows.h> by WIN32_LEAN_AND_MEAN.
#include <winsvc.h>

#include "winapi/Unique.h"

namespace winapi {

template <typename H, auto CloseFn>
struct NullTraits {
  using Handle = H;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { CloseFn(h); }
};

using UniqueHandle = Unique<NullTraits<HANDLE, &::CloseHandle>>;
using UniqueHkey = Unique<NullTraits<HKEY, &::RegCloseKey>>;
using UniqueHwnd = Unique<NullTraits<HWND, &::DestroyWindow>>;
using UniqueHfont = Unique<NullTraits<HFONT, &::DeleteObject>>;
using UniqueHbrush = Unique<NullTraits<HBRUSH, &::DeleteObject>>;
using UniqueHicon = Unique<NullTraits<HICON, &::DestroyIcon>>;
using UniqueHmenu = Unique<NullTraits<HMENU, &::DestroyMenu>>;
using UniqueHwineventhook = Unique<NullTraits<HWINEVENTHOOK, &::UnhookWinEvent>>;
using UniqueHhook = Unique<NullTraits<HHOOK, &::UnhookWindowsHookEx>>;
using UniqueScHandle = Unique<NullTraits<SC_HANDLE, &::CloseServiceHandle>>;
// A file opened by CreateFileW, which answers INVALID_HANDLE_VALUE, not null, when it fails.
struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};
using UniqueFileHandle = Unique<FileHandleTraits>;
// Memory the system allocated for the caller with LocalAlloc (security descriptors, SIDs as text).
using UniqueHlocal = Unique<NullTraits<HLOCAL, &::LocalFree>>;
// Memory from GlobalAlloc, until the clipboard takes it over.
using UniqueHglobal = Unique<NullTraits<HGLOBAL, &::GlobalFree>>;

// A window's device context, released to that window: ReleaseDC needs both.
class WindowDc {
 public:
  explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
  ~WindowDc() {
    if (dc_ != nullptr)
      ::ReleaseDC(hwnd_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND hwnd_;
  HDC dc_;
};

}  // namespace winapi
