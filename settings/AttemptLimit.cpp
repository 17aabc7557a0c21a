#include "settings/AttemptLimit.h"

#include <algorithm>

namespace settings {

namespace {
// Doubling past this many steps is beyond the longest wait anyway, and would overflow.
constexpr std::uint32_t kMaxDoublings = 16;
}  // namespace

std::uint64_t WaitSeconds(std::uint32_t failedInARow) {
  if (failedInARow < kFreeAttempts)
    return 0;
  const std::uint32_t doublings = std::min(failedInARow - kFreeAttempts, kMaxDoublings);
  return std::min(kFirstWaitSeconds << doublings, kLongestWaitSeconds);
}

std::uint64_t SecondsLeft(const Attempts& attempts, std::uint64_t now) {
  const Attempts bounded = WithinItsLength(attempts, now);
  if (bounded.retryAfter <= now)
    return 0;
  return (bounded.retryAfter - now + kTicksPerSecond - 1) / kTicksPerSecond;
}

Attempts AfterWrongEntry(const Attempts& attempts, std::uint64_t now) {
  Attempts next;
  next.failed = attempts.failed == UINT32_MAX ? attempts.failed : attempts.failed + 1;
  const std::uint64_t wait = WaitSeconds(next.failed);
  next.retryAfter = wait == 0 ? 0 : now + wait * kTicksPerSecond;
  return next;
}

Attempts WithinItsLength(const Attempts& attempts, std::uint64_t now) {
  // The longest wait bounds it too: a count of zero with a wait stored is not one we wrote.
  const std::uint64_t length =
      std::max(WaitSeconds(attempts.failed), kFirstWaitSeconds) * kTicksPerSecond;
  Attempts bounded = attempts;
  if (attempts.retryAfter > now && attempts.retryAfter - now > length)
    bounded.retryAfter = now + length;
  return bounded;
}

}  // namespace settings
