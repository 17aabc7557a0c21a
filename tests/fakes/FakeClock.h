// A clock that stands still until a test moves it.
#pragma once

#include "settings/AttemptLimit.h"
#include "winapi/Clock.h"

namespace fakes {

class FakeClock final : public winapi::Clock {
 public:
  // Any day will do; this is one in 2026.
  std::uint64_t now = 134'000'000'000'000'000ULL;

  std::uint64_t Now() override { return now; }
  void Advance(std::uint64_t seconds) { now += seconds * settings::kTicksPerSecond; }
};

}  // namespace fakes
