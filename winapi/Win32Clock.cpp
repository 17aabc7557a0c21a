#include <windows.h>

#include "winapi/Win32Clock.h"

namespace winapi {

std::uint64_t Win32Clock::Now() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

}  // namespace winapi
