#include "record/Summary.h"

#include <algorithm>

namespace record {

namespace {

std::wstring ClockOf(const Entry& entry) {
  return entry.time.substr(11);
}

void Count(DaySummary& day, Kind kind, std::uint32_t number) {
  auto it = std::find_if(day.attempts.begin(), day.attempts.end(),
                         [&](const auto& attempt) { return attempt.first == kind; });
  if (it == day.attempts.end()) {
    day.attempts.emplace_back(kind, number);
  } else {
    it->second += number;
  }
}

}  // namespace

std::vector<DaySummary> Summarise(const std::vector<Entry>& entries) {
  std::vector<DaySummary> days;
  for (const Entry& entry : entries) {
    if (days.empty() || days.back().date != entry.date) {
      auto it = std::find_if(days.begin(), days.end(),
                             [&](const DaySummary& day) { return day.date == entry.date; });
      if (it == days.end()) {
        days.push_back({entry.date, {}, {}, {}});
      } else {
        // A day met again (the clock set back): its events stay together.
        std::rotate(it, it + 1, days.end());
      }
    }
    DaySummary& day = days.back();
    day.events.push_back(entry);
    const KindInfo* info = InfoOf(entry.kind);
    if (info == nullptr)
      continue;
    if (info->kind == Kind::LessonStarted) {
      day.lessons.push_back({ClockOf(entry), L"", 0});
    } else if (info->kind == Kind::LessonEnded && !day.lessons.empty() &&
               day.lessons.back().end.empty()) {
      day.lessons.back().end = ClockOf(entry);
      day.lessons.back().minutesInFront = entry.number;
    } else if (info->attempt) {
      Count(day, info->kind, entry.number);
    }
  }
  for (DaySummary& day : days) {
    std::sort(day.attempts.begin(), day.attempts.end());
  }
  return days;
}

}  // namespace record
