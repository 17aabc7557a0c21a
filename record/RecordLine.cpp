#include "record/RecordLine.h"

#include <cstdio>

#include "record/Utf8.h"
#include "settings/Decimal.h"

namespace record {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr char kLineEnd[] = "\r\n";
constexpr wchar_t kHeader[] = L"时间,编号,事件,次数,内容";

std::optional<std::uint32_t> Number(const std::wstring& text) {
  const auto value = settings::ParseDecimal(text, 9);
  return value ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*value)) : std::nullopt;
}

std::optional<winapi::LocalDate> DateOf(const std::wstring& time) {
  // "YYYY-MM-DD HH:MM:SS"
  if (time.size() != 19 || time[4] != L'-' || time[7] != L'-' || time[10] != L' ')
    return std::nullopt;
  const auto year = Number(time.substr(0, 4));
  const auto month = Number(time.substr(5, 2));
  const auto day = Number(time.substr(8, 2));
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
    return std::nullopt;
  return winapi::LocalDate{static_cast<int>(*year), static_cast<int>(*month),
                           static_cast<int>(*day)};
}

// The record's lines are one line each: a line end in a detail would split its line.
std::wstring OneLine(std::wstring text) {
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n')
      c = L' ';
  }
  return text;
}

}  // namespace

std::wstring CsvField(std::wstring_view text) {
  if (text.find_first_of(L",\"\r\n") == std::wstring_view::npos)
    return std::wstring(text);
  std::wstring field = L"\"";
  for (wchar_t c : text) {
    if (c == L'"')
      field += L'"';
    field += c;
  }
  return field + L'"';
}

std::vector<std::wstring> CsvFields(std::wstring_view line) {
  std::vector<std::wstring> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const wchar_t c = line[i];
    if (quoted) {
      if (c == L'"' && i + 1 < line.size() && line[i + 1] == L'"') {
        fields.back() += L'"';
        ++i;
      } else if (c == L'"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == L'"') {
      quoted = true;
    } else if (c == L',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

winapi::RecordEntry EntryFor(const Event& event, const winapi::LocalTime& local, int second) {
  wchar_t time[32];
  std::swprintf(time, std::size(time), L"%04d-%02d-%02d %02d:%02d:%02d", local.date.year,
                local.date.month, local.date.day, local.minute / 60, local.minute % 60, second);
  wchar_t month[16];
  std::swprintf(month, std::size(month), L"%04d-%02d", local.date.year, local.date.month);
  const KindInfo& info = InfoOf(event.kind);
  const std::wstring detail = OneLine(event.detail);
  const std::wstring line =
      std::wstring(time) + L',' + std::to_wstring(static_cast<unsigned>(event.kind)) + L',' +
      CsvField(info.name) + L',' + std::to_wstring(event.number) + L',' + CsvField(detail);
  std::wstring message = info.name;
  if (event.number != 1)
    message += L" ×" + std::to_wstring(event.number);
  if (!detail.empty())
    message += L"：" + detail;
  return {month, ToUtf8(line), static_cast<std::uint16_t>(event.kind), info.type, message};
}

std::optional<Entry> ParseLine(std::string_view line) {
  const std::vector<std::wstring> fields = CsvFields(FromUtf8(line));
  if (fields.size() != 5)
    return std::nullopt;
  const auto date = DateOf(fields[0]);
  const auto kind = Number(fields[1]);
  const auto number = Number(fields[3]);
  if (!date || !kind || !number || *kind > 0xFFFF)
    return std::nullopt;
  return Entry{fields[0], *date, static_cast<std::uint16_t>(*kind), *number, fields[4]};
}

std::string ExportCsv(const std::vector<std::vector<std::string>>& months) {
  std::string out = kBom + ToUtf8(kHeader) + kLineEnd;
  for (const auto& lines : months) {
    for (const std::string& line : lines)
      out += line + kLineEnd;
  }
  return out;
}

}  // namespace record
