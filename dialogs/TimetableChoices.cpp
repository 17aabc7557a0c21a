#include "dialogs/TimetableChoices.h"

#include <optional>
#include <string_view>

#include "settings/Decimal.h"

namespace dialogs {

namespace {

// No more digits than the largest lead has: "030" is more likely a slip than thirty.
constexpr std::size_t kLeadDigits = 2;

std::optional<std::uint32_t> ParseLead(std::wstring_view text) {
  const auto minutes = settings::ParseDecimal(settings::TrimBlanks(text), kLeadDigits);
  if (!minutes || *minutes > settings::kMaxLeadMinutes)
    return std::nullopt;
  return static_cast<std::uint32_t>(*minutes);
}

const wchar_t* FaultText(settings::LessonFault fault) {
  switch (fault) {
    case settings::LessonFault::Days:
      return kRowDaysFault;
    case settings::LessonFault::EndNotAfterStart:
      return kRowEndFault;
    case settings::LessonFault::Time:
    case settings::LessonFault::None:
      break;
  }
  return kRowTimeFault;
}

}  // namespace

TimetableToSave TimetableInForce(const settings::Settings& settings) {
  return {settings.Timetable(), settings.LeadMinutes()};
}

TimetableRow RowOf(const std::wstring& line) {
  const settings::ParsedLesson parsed = settings::ParseLesson(line);
  if (!parsed.lesson)
    return {line, kRowInvalid, FaultText(parsed.fault), true};
  return {settings::FormatDays(parsed.lesson->days), settings::FormatClock(parsed.lesson->start),
          settings::FormatClock(parsed.lesson->end), false};
}

std::vector<TimetableRow> TimetableChoices::Rows() const {
  std::vector<TimetableRow> rows;
  for (const std::wstring& line : toSave_.lines)
    rows.push_back(RowOf(line));
  return rows;
}

std::wstring TimetableChoices::Add(const std::wstring& days, const std::wstring& start,
                                   const std::wstring& end) {
  const std::optional<settings::Weekdays> weekdays = settings::ParseDays(days);
  if (!weekdays)
    return kStatusDaysInvalid;
  const std::optional<int> from = settings::ParseClock(start);
  const std::optional<int> to = settings::ParseClock(end);
  if (!from || !to)
    return kStatusTimeInvalid;
  if (*to <= *from)
    return kStatusEndNotAfterStart;
  toSave_.lines.push_back(settings::FormatLesson({*weekdays, *from, *to}));
  return L"";
}

std::wstring TimetableChoices::SetLead(const std::wstring& text) {
  const std::optional<std::uint32_t> minutes = ParseLead(text);
  if (!minutes)
    return kStatusLeadInvalid;
  toSave_.leadMinutes = *minutes;
  return L"";
}

void TimetableChoices::Remove(int row) {
  if (row < 0 || row >= static_cast<int>(toSave_.lines.size()))
    return;
  toSave_.lines.erase(toSave_.lines.begin() + row);
}

}  // namespace dialogs
