// The error sink of the guard and of the service: failures reported from any thread wait here
// until the owner's tick records them, so that a report never takes the recorder from another
// thread nor re-enters it while it is writing (a failure inside the recorder reaches the next tick
// instead).
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "record/Recorder.h"
#include "winapi/ErrorSink.h"

namespace record {

// More than this between two ticks is a flood: the rest are counted, not kept.
inline constexpr std::size_t kMostPendingErrors = 100;

class PendingErrors final : public winapi::ErrorSink {
 public:
  void Report(std::string_view what) noexcept override;
  // Each failure waiting as an error event, and those beyond the limit as one with their count.
  // From the thread that owns the recorder.
  void RecordTo(Recorder& recorder);

 private:
  std::mutex mutex_;
  std::vector<std::string> pending_;
  std::uint32_t dropped_ = 0;
  // Whether anything waits: each tick asks, and seldom needs the lock.
  std::atomic<bool> waiting_{false};
};

}  // namespace record
