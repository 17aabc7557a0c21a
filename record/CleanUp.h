// How long the record is kept: 13 months. A month's file goes once its every event is older than
// that, so the month of now and the thirteen before it stay.
#pragma once

#include <string>
#include <vector>

#include "winapi/Calendar.h"
#include "winapi/Record.h"

namespace record {

inline constexpr int kMonthsKept = 13;

// Of the months given ("2026-12"), those to remove on the local date `today`; a name that is no
// month is left alone.
std::vector<std::wstring> MonthsToRemove(const std::vector<std::wstring>& months,
                                         const winapi::LocalDate& today);

// Removes them; one that cannot be removed now (a writer holds it) goes at a later start.
void RemoveOldMonths(winapi::RecordFiles& files, const winapi::LocalDate& today);

}  // namespace record
