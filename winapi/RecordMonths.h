// The record's months as names ("2026-12") and as the files that hold them ("2026-12.csv"). A
// month is the only part of a record file's path that callers pass in, so anything else (a
// path, "..") is refused before it reaches the file system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace winapi {

inline constexpr wchar_t kRecordFileExtension[] = L".csv";

namespace record_months {

constexpr bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

constexpr wchar_t Lower(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

}  // namespace record_months

// "YYYY-MM" with a month from 01 to 12.
constexpr bool IsRecordMonth(std::wstring_view month) {
  using record_months::IsDigit;
  if (month.size() != 7 || month[4] != L'-')
    return false;
  for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u}) {
    if (!IsDigit(month[i]))
      return false;
  }
  const int number = (month[5] - L'0') * 10 + (month[6] - L'0');
  return number >= 1 && number <= 12;
}

inline std::wstring RecordFileName(std::wstring_view month) {
  return std::wstring(month) + kRecordFileExtension;
}

// The month a file in the record's folder holds, or nothing for any other file. Windows file
// names ignore case, so "2026-12.CSV" is that month's file too.
inline std::optional<std::wstring> RecordMonthOfFile(std::wstring_view fileName) {
  constexpr std::wstring_view extension = kRecordFileExtension;
  if (fileName.size() <= extension.size())
    return std::nullopt;
  const std::wstring_view month = fileName.substr(0, fileName.size() - extension.size());
  const std::wstring_view end = fileName.substr(month.size());
  for (std::size_t i = 0; i < extension.size(); ++i) {
    if (record_months::Lower(end[i]) != extension[i])
      return std::nullopt;
  }
  if (!IsRecordMonth(month))
    return std::nullopt;
  return std::wstring(month);
}

}  // namespace winapi
