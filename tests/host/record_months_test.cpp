// The record's month names and file names: only "YYYY-MM" with a real month is a month, so that no
// caller's text reaches a path outside the record's folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "winapi/RecordMonths.h"

namespace {

TEST(RecordMonths, IsRecordMonth) {
  struct Case {
    const wchar_t* text;
    bool month;
  };
  const Case cases[] = {
      {L"2026-12", true},   {L"2026-01", true},     {L"0000-09", true},      {L"2026-00", false},
      {L"2026-13", false},  {L"2026-1", false},     {L"26-12", false},       {L"2026-123", false},
      {L"2026/12", false},  {L"2026-1a", false},    {L"２０２６-12", false}, {L"", false},
      {L"..\\2026", false}, {L"2026-12\\x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(winapi::IsRecordMonth(c.text), c.month) << c.text;
}

TEST(RecordMonths, RecordMonthOfFile) {
  struct Case {
    const wchar_t* fileName;
    std::optional<std::wstring> month;
  };
  const Case cases[] = {
      {L"2026-12.csv", L"2026-12"},
      // Windows file names ignore case.
      {L"2026-11.CSV", L"2026-11"},
      {L"2026-13.csv", std::nullopt},
      {L"2026-12.csv.bak", std::nullopt},
      {L"2026-12.txt", std::nullopt},
      {L"2026-12", std::nullopt},
      {L"x2026-12.csv", std::nullopt},
      {L".csv", std::nullopt},
      {L"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(winapi::RecordMonthOfFile(c.fileName), c.month) << c.fileName;
}

}  // namespace
