#include "settings/Timetable.h"

#include <cwctype>

#include "settings/Decimal.h"

namespace settings {

namespace {

constexpr int kFirstDay = 1;
constexpr int kLastDay = 7;

std::optional<int> Number(std::wstring_view text, std::size_t maxDigits) {
  const auto value = ParseDecimal(text, maxDigits);
  return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

std::optional<int> Day(std::wstring_view text) {
  const auto day = Number(TrimBlanks(text), 1);
  if (!day || *day < kFirstDay || *day > kLastDay)
    return std::nullopt;
  return day;
}

}  // namespace

std::optional<Weekdays> ParseDays(std::wstring_view days) {
  days = TrimBlanks(days);
  if (days.empty())
    return std::nullopt;
  Weekdays set = 0;
  while (true) {
    const std::size_t comma = days.find(L',');
    const std::wstring_view item = days.substr(0, comma);
    const std::size_t dash = item.find(L'-');
    const auto first = Day(item.substr(0, dash));
    const auto last = dash == std::wstring_view::npos ? first : Day(item.substr(dash + 1));
    // A range runs forwards within the week: "6-1" is more likely a slip than a weekend.
    if (!first || !last || *last < *first)
      return std::nullopt;
    for (int day = *first; day <= *last; ++day)
      set |= DayBit(day);
    if (comma == std::wstring_view::npos)
      return set;
    days.remove_prefix(comma + 1);
  }
}

std::optional<int> ParseClock(std::wstring_view clock) {
  clock = TrimBlanks(clock);
  const std::size_t colon = clock.find(L':');
  if (colon == std::wstring_view::npos)
    return std::nullopt;
  const auto hours = Number(clock.substr(0, colon), 2);
  const std::wstring_view minutesText = clock.substr(colon + 1);
  const auto minutes = minutesText.size() == 2 ? Number(minutesText, 2) : std::nullopt;
  if (!hours || !minutes || *hours > 23 || *minutes > 59)
    return std::nullopt;
  return *hours * 60 + *minutes;
}

ParsedLesson ParseLesson(std::wstring_view line) {
  line = TrimBlanks(line);
  // The days and the times are split at the last blank: the days may carry blanks after commas.
  std::size_t blank = line.size();
  while (blank > 0 && !std::iswspace(line[blank - 1]))
    --blank;
  if (blank == 0)
    return {std::nullopt, LessonFault::Days};
  const auto days = ParseDays(line.substr(0, blank));
  if (!days)
    return {std::nullopt, LessonFault::Days};
  const std::wstring_view times = line.substr(blank);
  const std::size_t dash = times.find(L'-');
  const auto start = ParseClock(times.substr(0, dash));
  const auto end =
      dash == std::wstring_view::npos ? std::nullopt : ParseClock(times.substr(dash + 1));
  if (!start || !end)
    return {std::nullopt, LessonFault::Time};
  if (*end <= *start)
    return {std::nullopt, LessonFault::EndNotAfterStart};
  return {Lesson{*days, *start, *end}, LessonFault::None};
}

std::wstring FormatDays(Weekdays days) {
  std::wstring text;
  for (int day = kFirstDay; day <= kLastDay; ++day) {
    if ((days & DayBit(day)) == 0)
      continue;
    int last = day;
    while (last < kLastDay && (days & DayBit(last + 1)) != 0)
      ++last;
    if (!text.empty())
      text += L',';
    text += std::to_wstring(day);
    // Two days in a row read better as a list than as a range.
    if (last > day)
      text += (last == day + 1 ? L"," : L"-") + std::to_wstring(last);
    day = last;
  }
  return text;
}

std::wstring FormatClock(int minute) {
  wchar_t text[6] = {static_cast<wchar_t>(L'0' + minute / 600),
                     static_cast<wchar_t>(L'0' + minute / 60 % 10),
                     L':',
                     static_cast<wchar_t>(L'0' + minute % 60 / 10),
                     static_cast<wchar_t>(L'0' + minute % 10),
                     0};
  return text;
}

std::wstring FormatLesson(const Lesson& lesson) {
  return FormatDays(lesson.days) + L' ' + FormatClock(lesson.start) + L'-' +
         FormatClock(lesson.end);
}

std::vector<Lesson> LessonsOf(const std::vector<std::wstring>& lines) {
  std::vector<Lesson> lessons;
  for (const std::wstring& line : lines) {
    if (auto parsed = ParseLesson(line); parsed.lesson)
      lessons.push_back(*parsed.lesson);
  }
  return lessons;
}

}  // namespace settings
