// Local time as the system's time zone gives it, behind an interface so that time zones, summer
// time and their changes can be staged in tests.
#pragma once

#include <compare>
#include <cstdint>

namespace winapi {

// 100 ns units of a FILETIME in a millisecond.
inline constexpr std::uint64_t kFileTimePerMs = 10'000;

struct LocalDate {
  int year = 0;
  int month = 0;
  int day = 0;
  friend auto operator<=>(const LocalDate&, const LocalDate&) = default;
};

struct LocalTime {
  LocalDate date;
  int weekday = 1;  // ISO: 1 Monday to 7 Sunday
  int minute = 0;   // minutes after midnight
};

class Calendar {
 public:
  virtual ~Calendar() = default;
  // UTC (a FILETIME) in the time zone in force now. Throws winapi::Win32Error when the system
  // cannot convert it.
  virtual LocalTime ToLocal(std::uint64_t utc) = 0;
  // The UTC instant of a local date and minute in the time zone in force now, summer time as it
  // is on that date. Throws as above.
  virtual std::uint64_t ToUtc(const LocalDate& date, int minute) = 0;
};

}  // namespace winapi
