// A time zone for tests: an offset from UTC that changes at given instants (summer time, or the
// child choosing another zone), and a clock to go with it, in minutes and milliseconds.
#pragma once

#include <cstdint>
#include <map>

#include "winapi/Calendar.h"

namespace fakes {

class FakeCalendar final : public winapi::Calendar {
 public:
  static constexpr std::uint64_t kPerMinute = 60'000 * winapi::kFileTimePerMs;

  // UTC minutes since 1601-01-01 of a civil date and time.
  static std::int64_t UtcMinute(const winapi::LocalDate& date, int minute) {
    return DaysFrom1601(date) * 1440 + minute;
  }
  static std::uint64_t FileTime(std::int64_t utcMinute) {
    return static_cast<std::uint64_t>(utcMinute) * kPerMinute;
  }

  explicit FakeCalendar(int offsetMinutes) { offsets_[INT64_MIN] = offsetMinutes; }
  // From the UTC minute on, the zone is `offsetMinutes` ahead of UTC.
  void ChangeOffset(std::int64_t fromUtcMinute, int offsetMinutes) {
    offsets_[fromUtcMinute] = offsetMinutes;
  }

  winapi::LocalTime ToLocal(std::uint64_t utc) override {
    const auto utcMinute = static_cast<std::int64_t>(utc / kPerMinute);
    const std::int64_t local = utcMinute + OffsetAt(utcMinute);
    const std::int64_t days = local / 1440;
    return {CivilOf(days), static_cast<int>((days + kMonday1601) % 7) + 1,
            static_cast<int>(local % 1440)};
  }

  std::uint64_t ToUtc(const winapi::LocalDate& date, int minute) override {
    const std::int64_t local = UtcMinute(date, minute);
    // The offset in force at the instant found; a minute skipped by a change forward has none,
    // and gets the earlier offset, which puts it after the change.
    std::int64_t best = INT64_MAX;
    for (const auto& [from, offset] : offsets_) {
      const std::int64_t utc = local - offset;
      if (OffsetAt(utc) == offset && utc < best)
        best = utc;
    }
    if (best == INT64_MAX)
      best = local - OffsetAt(local - offsets_.begin()->second - 24 * 60);
    return FileTime(best);
  }

 private:
  // 1601-01-01 was a Monday.
  static constexpr std::int64_t kMonday1601 = 0;

  int OffsetAt(std::int64_t utcMinute) const {
    return std::prev(offsets_.upper_bound(utcMinute))->second;
  }
  // Howard Hinnant's civil-date algorithms, counted from 1601-01-01.
  static std::int64_t DaysFrom1601(const winapi::LocalDate& d) {
    const std::int64_t y = d.year - (d.month <= 2);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 134774;
  }
  static winapi::LocalDate CivilOf(std::int64_t days1601) {
    const std::int64_t z = days1601 - 134774 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
  }

  std::map<std::int64_t, int> offsets_;
};

}  // namespace fakes
