// The lessons in the parent's record: when each started and ended, and for how many minutes the
// meeting window was in front during it. A lesson is the timetable's (from its lead time), or,
// without a timetable, the guard's whole run. Counted from the controller's ticks on a clock that
// neither the time zone nor the system time moves; a gap longer than kLongestTickGapMs between two
// ticks (the PC asleep, the process held) counts as that much at most.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "record/Recorder.h"

namespace guardian {

inline constexpr std::uint64_t kLongestTickGapMs = 2000;

class LessonLog {
 public:
  explicit LessonLog(record::Recorder& recorder) : recorder_(recorder) {}

  // Each tick: whether a lesson is under way (`byTimetable`: the timetable's rather than the whole
  // run) and whether the meeting window is in front now; `tickMs` as GetTickCount64 counts.
  void Tick(bool inLesson, bool byTimetable, bool meetingInFront, std::uint64_t tickMs);
  // The lesson under way, if any, ends now, `why` in its detail (empty: its time was over).
  void End(const std::wstring& why = {});

 private:
  struct Lesson {
    std::uint64_t frontMs = 0;
    std::uint64_t lastTickMs = 0;
    bool inFront = false;
  };

  record::Recorder& recorder_;
  std::optional<Lesson> lesson_;
};

}  // namespace guardian
