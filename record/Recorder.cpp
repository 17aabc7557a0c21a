#include "record/Recorder.h"

#include "record/RecordLine.h"
#include "winapi/Error.h"
#include "winapi/ErrorSink.h"

namespace record {

namespace {

constexpr std::uint64_t kPerSecond = 10'000'000;
constexpr std::uint64_t kPerMinute = 60 * kPerSecond;

bool OnlyCounted(Kind kind) {
  return kind == Kind::KeysDropped;
}

}  // namespace

void Recorder::Record(const Event& event) {
  Flush(event.utc);
  Minute& minute = minutes_[{event.kind, event.detail}];
  const std::uint64_t now = event.utc / kPerMinute;
  if (minute.minute != now)
    minute = {now, 0, 0, 0};
  minute.lastUtc = event.utc;
  if (!OnlyCounted(event.kind) && minute.written < kFloodLimit) {
    ++minute.written;
    Write(event);
    return;
  }
  minute.held += event.number;
}

void Recorder::Flush(std::uint64_t utc) {
  const std::uint64_t now = utc / kPerMinute;
  for (auto it = minutes_.begin(); it != minutes_.end();) {
    if (it->second.minute >= now) {
      ++it;
      continue;
    }
    if (it->second.held > 0)
      Write({it->second.lastUtc, it->first.first, it->first.second, it->second.held});
    it = minutes_.erase(it);
  }
}

void Recorder::Write(const Event& event) {
  try {
    const winapi::LocalTime local = calendar_.ToLocal(event.utc);
    writer_.Append(EntryFor(event, local, static_cast<int>(event.utc / kPerSecond % 60)));
  } catch (const winapi::Win32Error& e) {
    // Ignored on purpose: without the local time there is no line to write, and the guard goes on.
    winapi::IgnoredOnPurpose("writing the record", e);
  }
}

}  // namespace record
