// How many wrong entries the prompt takes before it makes the guesser wait, and for how long:
// five free, then 30 s, doubling with every further wrong entry up to 15 minutes. Times are UTC
// in FILETIME units (100 ns since 1601), as the store keeps them.
#pragma once

#include <cstdint>

namespace settings {

inline constexpr std::uint32_t kFreeAttempts = 5;
inline constexpr std::uint64_t kFirstWaitSeconds = 30;
inline constexpr std::uint64_t kLongestWaitSeconds = 15 * 60;
inline constexpr std::uint64_t kTicksPerSecond = 10'000'000;

struct Attempts {
  std::uint32_t failed = 0;      // wrong entries in a row
  std::uint64_t retryAfter = 0;  // entries are refused until then; 0: none refused

  bool operator==(const Attempts&) const = default;
};

// The wait that follows the given number of wrong entries in a row.
std::uint64_t WaitSeconds(std::uint32_t failedInARow);

// Whole seconds, rounded up, until entries are taken again; 0 when they are taken now.
std::uint64_t SecondsLeft(const Attempts& attempts, std::uint64_t now);

// After one more wrong entry at `now`.
Attempts AfterWrongEntry(const Attempts& attempts, std::uint64_t now);

// A wait that ends further off than its own length was stored before the clock was set back:
// it ends its own length from now instead, so that nobody waits for days.
Attempts WithinItsLength(const Attempts& attempts, std::uint64_t now);

}  // namespace settings
