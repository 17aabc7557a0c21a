#include "record/PendingErrors.h"

#include <utility>

#include "record/Utf8.h"

namespace record {

void PendingErrors::Report(std::string_view what) noexcept {
  try {
    const std::lock_guard lock(mutex_);
    if (pending_.size() < kMostPendingErrors) {
      pending_.emplace_back(what);
    } else {
      ++dropped_;
    }
    waiting_.store(true);
  } catch (...) {
    // No memory or no lock: this failure goes unrecorded, and the reporter goes on.
  }
}

void PendingErrors::RecordTo(Recorder& recorder) {
  if (!waiting_.load())
    return;
  std::vector<std::string> taken;
  std::uint32_t dropped = 0;
  {
    const std::lock_guard lock(mutex_);
    taken = std::exchange(pending_, {});
    dropped = std::exchange(dropped_, 0);
    waiting_.store(false);
  }
  for (const std::string& what : taken)
    recorder.Note(Kind::Error, FromUtf8(what));
  if (dropped > 0)
    recorder.Note(Kind::Error, L"more errors", dropped);
}

}  // namespace record
