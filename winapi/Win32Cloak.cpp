#include "winapi/Win32Cloak.h"

namespace winapi {

namespace {

constexpr DWORD kDwmwaCloaked = 14;  // DWMWA_CLOAKED, Windows 8 and later

using DwmGetWindowAttributePtr = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);

// Looked up once, at the first question: dwmapi.dll is a system DLL, loaded for good.
DwmGetWindowAttributePtr DwmGetWindowAttribute() {
  static const DwmGetWindowAttributePtr get = [] {
    HMODULE dwm = ::LoadLibraryW(L"dwmapi.dll");
    return dwm == nullptr ? nullptr
                          : reinterpret_cast<DwmGetWindowAttributePtr>(reinterpret_cast<void (*)()>(
                                ::GetProcAddress(dwm, "DwmGetWindowAttribute")));
  }();
  return get;
}

}  // namespace

bool IsCloaked(HWND window) {
  const DwmGetWindowAttributePtr get = DwmGetWindowAttribute();
  if (get == nullptr)
    return false;
  DWORD cloaked = 0;
  return SUCCEEDED(get(window, kDwmwaCloaked, &cloaked, sizeof cloaked)) && cloaked != 0;
}

}  // namespace winapi
