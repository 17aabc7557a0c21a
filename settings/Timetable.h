// The weekly timetable as the protected store keeps it: one lesson per string, "DAYS HH:MM-HH:MM"
// in local time, DAYS being ISO weekday numbers (1 Monday to 7 Sunday) with ranges and commas,
// as in "1-5 08:00-08:45" or "6,7 19:00-19:40". A lesson ends on the day it starts. A string that
// does not read as a lesson is kept as it is and stands for no lesson.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

inline constexpr int kMinutesPerDay = 24 * 60;
inline constexpr std::uint32_t kDefaultLeadMinutes = 5;
inline constexpr std::uint32_t kMaxLeadMinutes = 30;

// Bit d (1 to 7) set: the lesson is held on ISO weekday d.
using Weekdays = std::uint8_t;
inline constexpr Weekdays DayBit(int weekday) {
  return static_cast<Weekdays>(1u << weekday);
}

struct Lesson {
  Weekdays days = 0;
  int start = 0;  // minutes after midnight
  int end = 0;    // after start, at most 23:59
  friend bool operator==(const Lesson&, const Lesson&) = default;
};

// Why a string is not a lesson.
enum class LessonFault { None, Days, Time, EndNotAfterStart };

struct ParsedLesson {
  std::optional<Lesson> lesson;
  LessonFault fault = LessonFault::None;
};

ParsedLesson ParseLesson(std::wstring_view line);
// Each part on its own, as the editor takes them: "1-5", "08:00".
std::optional<Weekdays> ParseDays(std::wstring_view days);
std::optional<int> ParseClock(std::wstring_view clock);
// The lesson as stored, in the shortest form of its days: "1-5 08:00-08:45", "1,3-5 ...".
std::wstring FormatLesson(const Lesson& lesson);
std::wstring FormatDays(Weekdays days);
std::wstring FormatClock(int minute);

// The lessons the strings describe, the others left out.
std::vector<Lesson> LessonsOf(const std::vector<std::wstring>& lines);

}  // namespace settings
