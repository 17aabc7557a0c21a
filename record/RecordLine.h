// One event as a line of its month's file, and back. The file is CSV, so that the export and any
// editor read it: the local time, the kind's number and name, the number, and the detail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/Event.h"
#include "winapi/Calendar.h"

namespace record {

// An event as read back.
struct Entry {
  std::wstring time;  // "2026-12-17 09:02:03", local
  winapi::LocalDate date;
  std::uint16_t kind = 0;
  std::uint32_t number = 1;
  std::wstring detail;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// `second`: of the minute, which the local time does not carry.
winapi::RecordEntry EntryFor(const Event& event, const winapi::LocalTime& local, int second);
// Nothing for a line that is not one of ours (a damaged or foreign line is passed over).
std::optional<Entry> ParseLine(std::string_view line);

// A field as CSV writes it: quoted when it holds a comma, a quote or a line end.
std::wstring CsvField(std::wstring_view text);
std::vector<std::wstring> CsvFields(std::wstring_view line);

// The export of the months given, each month's lines as stored: UTF-8 with a byte-order mark,
// which Excel needs to read the Chinese, a header, and CRLF line ends.
std::string ExportCsv(const std::vector<std::vector<std::string>>& months);

}  // namespace record
