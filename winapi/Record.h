// Where the parent's record goes: a file a month under the program's data folder, which only
// SYSTEM and Administrators may open, and the Application event log, for the school's tools. Both
// behind interfaces, so that what is recorded is tested on the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace winapi {

enum class EventType { Information, Warning, Error };

struct RecordEntry {
  // "2026-12" : the file the line goes to.
  std::wstring month;
  // One line of the file without its line end, UTF-8.
  std::string line;
  // The event log's: its event ID (the message table's), type, and the text its message shows.
  std::uint16_t eventId = 0;
  EventType type = EventType::Information;
  std::wstring message;
};

// Appends entries without blocking the caller: they are written in order on a thread of its own.
// A write that fails is dropped (the record is not worth stopping the guard for).
class RecordWriter {
 public:
  virtual ~RecordWriter() = default;
  virtual void Append(RecordEntry entry) = 0;
};

// The months on record and their lines, for the parent's view, the export and the clean-up.
class RecordFiles {
 public:
  virtual ~RecordFiles() = default;
  // The months there are files for, oldest first ("2026-11", "2026-12").
  virtual std::vector<std::wstring> Months() = 0;
  // The month's lines in the order written, without line ends; none when there is no such file.
  virtual std::vector<std::string> Lines(const std::wstring& month) = 0;
  // A month that is not there is removed already.
  virtual void Remove(const std::wstring& month) = 0;
};

}  // namespace winapi
