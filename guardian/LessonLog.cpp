#include "guardian/LessonLog.h"

#include <algorithm>

#include "guardian/RecordTexts.h"

namespace guardian {

namespace {

constexpr std::uint64_t kMsPerMinute = 60'000;

// To the nearest minute: a lesson of 45 minutes less a few seconds was a lesson of 45.
std::uint32_t WholeMinutes(std::uint64_t ms) {
  return static_cast<std::uint32_t>((ms + kMsPerMinute / 2) / kMsPerMinute);
}

}  // namespace

void LessonLog::Tick(bool inLesson, bool byTimetable, bool meetingInFront, std::uint64_t tickMs) {
  if (!inLesson) {
    End();
    return;
  }
  if (!lesson_) {
    recorder_.Note(record::Kind::LessonStarted,
                   byTimetable ? std::wstring() : std::wstring(kLessonWithoutTimetable));
    lesson_ = Lesson{0, tickMs, meetingInFront};
    return;
  }
  // What the last tick saw lasted until this one.
  if (lesson_->inFront && tickMs > lesson_->lastTickMs)
    lesson_->frontMs += std::min(tickMs - lesson_->lastTickMs, kLongestTickGapMs);
  lesson_->lastTickMs = tickMs;
  lesson_->inFront = meetingInFront;
}

void LessonLog::End(const std::wstring& why) {
  if (!lesson_)
    return;
  recorder_.Note(record::Kind::LessonEnded, why, WholeMinutes(lesson_->frontMs));
  lesson_.reset();
}

}  // namespace guardian
