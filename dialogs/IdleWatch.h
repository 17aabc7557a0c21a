// When a dialog has gone long enough without the parent's input to close itself: input counts
// only while the dialog is in front, for only then is it the dialog's (a child's typing elsewhere
// must not keep the settings open). Times are the system's millisecond tick counts, which wrap.
#pragma once

#include <cstdint>

namespace dialogs {

class IdleWatch {
 public:
  explicit IdleWatch(std::uint32_t timeoutMs) : timeoutMs_(timeoutMs) {}

  void Start(std::uint32_t now, std::uint32_t lastInput) {
    activeAt_ = now;
    lastInput_ = lastInput;
  }
  // Asked every second or so while the dialog shows.
  bool Expired(std::uint32_t now, std::uint32_t lastInput, bool dialogInFront) {
    if (lastInput != lastInput_) {
      lastInput_ = lastInput;
      if (dialogInFront)
        activeAt_ = now;
    }
    return static_cast<std::uint32_t>(now - activeAt_) >= timeoutMs_;
  }

 private:
  std::uint32_t timeoutMs_;
  std::uint32_t activeAt_ = 0;
  std::uint32_t lastInput_ = 0;
};

}  // namespace dialogs
