#include "support/Xdotool.h"

#include <windows.h>

#include <vector>

namespace testbed {

namespace {
constexpr wchar_t kXdotool[] = L"/usr/bin/xdotool";
}  // namespace

bool RunXdotool(const std::wstring& arguments) {
  std::wstring command = std::wstring(kXdotool) + L" " + arguments;
  std::vector<wchar_t> buffer(command.begin(), command.end());
  buffer.push_back(L'\0');
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return false;
  }
  if (pi.hThread != nullptr)
    CloseHandle(pi.hThread);
  if (pi.hProcess != nullptr)
    CloseHandle(pi.hProcess);
  return true;
}

}  // namespace testbed
