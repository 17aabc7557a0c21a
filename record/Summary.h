// What the parent's view shows of a day: each lesson with the minutes the meeting window was in
// front, and the child's attempts by kind; the day opens to its events.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "record/Event.h"
#include "record/RecordLine.h"

namespace record {

struct LessonLine {
  std::wstring start;  // "09:00:00"
  std::wstring end;    // empty when the record has no end (the PC went off during it)
  std::uint32_t minutesInFront = 0;
  friend bool operator==(const LessonLine&, const LessonLine&) = default;
};

struct DaySummary {
  winapi::LocalDate date;
  std::vector<LessonLine> lessons;
  // In the kinds' order, only those that happened; the counts summed.
  std::vector<std::pair<Kind, std::uint32_t>> attempts;
  std::vector<Entry> events;
};

// By day, in the order of the record; lines of kinds this version does not know are events only.
std::vector<DaySummary> Summarise(const std::vector<Entry>& entries);

}  // namespace record
