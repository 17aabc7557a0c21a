#include "winapi/Win32InputDesktop.h"

#include <windows.h>

#include <vector>

#include "winapi/Error.h"
#include "winapi/Win32Handles.h"

namespace winapi {

namespace {

using UniqueHdesk = Unique<NullTraits<HDESK, &::CloseDesktop>>;

// Desktop names are short; a longer one is read again at its size.
constexpr DWORD kNameGuess = 64;

std::wstring ObjectName(HANDLE object, const char* doing) {
  std::vector<wchar_t> name(kNameGuess);
  DWORD needed = 0;
  auto read = [&] {
    return GetUserObjectInformationW(object, UOI_NAME, name.data(),
                                     static_cast<DWORD>(name.size() * sizeof(wchar_t)), &needed);
  };
  if (!read()) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
      throw Win32Error(static_cast<long>(GetLastError()), doing);
    name.resize(needed / sizeof(wchar_t) + 1);
    if (!read())
      throw Win32Error(static_cast<long>(GetLastError()), doing);
  }
  name.back() = L'\0';
  return name.data();
}

}  // namespace

std::optional<std::wstring> Win32InputDesktop::InputDesktopName() {
  UniqueHdesk input(OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS));
  if (!input) {
    // The secure desktop refuses every process but SYSTEM's: a refusal is an answer, and one
    // that comes at every look while the Ctrl+Alt+Del screen is up.
    if (GetLastError() == ERROR_ACCESS_DENIED)
      return std::nullopt;
    throw Win32Error(static_cast<long>(GetLastError()), "OpenInputDesktop");
  }
  return ObjectName(input.get(), "reading the input desktop's name");
}

std::wstring Win32InputDesktop::OwnDesktopName() {
  // The thread's own desktop handle belongs to the system: not closed here.
  const HDESK own = GetThreadDesktop(GetCurrentThreadId());
  if (own == nullptr)
    throw Win32Error(static_cast<long>(GetLastError()), "GetThreadDesktop");
  return ObjectName(own, "reading the own desktop's name");
}

void Win32InputDesktop::SwitchToOwnDesktop() {
  // Opened by its name for the right to switch to it, which the handle the process was given
  // need not carry.
  const std::wstring name = OwnDesktopName();
  UniqueHdesk own(OpenDesktopW(name.c_str(), 0, FALSE, DESKTOP_SWITCHDESKTOP));
  if (!own)
    throw Win32Error(static_cast<long>(GetLastError()), "OpenDesktopW for the switch back");
  if (!SwitchDesktop(own.get()))
    throw Win32Error(static_cast<long>(GetLastError()), "SwitchDesktop to the own desktop");
}

}  // namespace winapi
