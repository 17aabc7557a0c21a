// The time of day as the settings keep it, behind an interface so that a wait can be tested
// without waiting: UTC in FILETIME units (100 ns since 1 January 1601).
#pragma once

#include <cstdint>

namespace winapi {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint64_t Now() = 0;
};

}  // namespace winapi
