#include "record/CleanUp.h"

#include "winapi/RecordMonths.h"

namespace record {

namespace {

int MonthNumber(int year, int month) {
  return year * 12 + (month - 1);
}

int MonthNumberOf(const std::wstring& month) {
  return MonthNumber(std::stoi(month.substr(0, 4)), std::stoi(month.substr(5, 2)));
}

}  // namespace

std::vector<std::wstring> MonthsToRemove(const std::vector<std::wstring>& months,
                                         const winapi::LocalDate& today) {
  const int now = MonthNumber(today.year, today.month);
  std::vector<std::wstring> old;
  for (const std::wstring& month : months) {
    if (winapi::IsRecordMonth(month) && now - MonthNumberOf(month) > kMonthsKept)
      old.push_back(month);
  }
  return old;
}

void RemoveOldMonths(winapi::RecordFiles& files, const winapi::LocalDate& today) {
  for (const std::wstring& month : MonthsToRemove(files.Months(), today))
    files.Remove(month);
}

}  // namespace record
