#include <windows.h>

#include "winapi/Error.h"
#include "winapi/Win32Calendar.h"

namespace winapi {

namespace {

constexpr int kSunday = 0;  // SYSTEMTIME's wDayOfWeek
constexpr int kIsoSunday = 7;

FILETIME FileTimeOf(std::uint64_t value) {
  return {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

}  // namespace

LocalTime Win32Calendar::ToLocal(std::uint64_t utc) {
  const FILETIME file = FileTimeOf(utc);
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  // Null: the zone in force now, with the summer time rule of the date converted.
  if (!FileTimeToSystemTime(&file, &universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
    throw Win32Error(static_cast<long>(GetLastError()), "Local time");
  return {{local.wYear, local.wMonth, local.wDay},
          local.wDayOfWeek == kSunday ? kIsoSunday : local.wDayOfWeek,
          local.wHour * 60 + local.wMinute};
}

std::uint64_t Win32Calendar::ToUtc(const LocalDate& date, int minute) {
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(date.year);
  local.wMonth = static_cast<WORD>(date.month);
  local.wDay = static_cast<WORD>(date.day);
  local.wHour = static_cast<WORD>(minute / 60);
  local.wMinute = static_cast<WORD>(minute % 60);
  SYSTEMTIME universal{};
  FILETIME file{};
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal) ||
      !SystemTimeToFileTime(&universal, &file))
    throw Win32Error(static_cast<long>(GetLastError()), "UTC of local time");
  return (static_cast<std::uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

}  // namespace winapi
