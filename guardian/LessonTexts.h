// What the tray icon's hint says while the timetable leaves the PC free.
#pragma once

#include <string>

#include "guardian/LessonSchedule.h"
#include "settings/Timetable.h"

namespace guardian {

inline constexpr const wchar_t* kWeekdayNames[] = {L"周一", L"周二", L"周三", L"周四",
                                                   L"周五", L"周六", L"周日"};

// "下节课：周三 14:00"
inline std::wstring NextLessonHint(const NextLesson& next) {
  return std::wstring(L"下节课：") + kWeekdayNames[(next.weekday + 6) % 7] + L' ' +
         settings::FormatClock(next.minute);
}

}  // namespace guardian
