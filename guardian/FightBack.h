// How often each program's windows had to be put away lately. A program that comes back again and
// again, or stays where it was put away from, fights the lock: each time it is put away harder,
// until its process is ended.
#pragma once

#include <cstdint>
#include <vector>

namespace guardian {

// What is done to a window that must be put away.
enum class PutAwayStep {
  Minimise,  // the first time, and whenever it comes back after a while
  Hide,      // still there a tick later: out of the always-on-top group and hidden
  End,       // back again and again: its process is ended
};

// Put away this often within kFightWindowMs, a program is ended: once, and back three times.
inline constexpr int kPutAwaysToEnd = 4;
inline constexpr std::uint64_t kFightWindowMs = 10'000;
// Closer than this to the last time counts as the same time: a window has until the next timer
// tick to go (200 ms, less the timer's jitter), and an event's tick before it is no next tick.
inline constexpr std::uint64_t kSameTimeMs = 180;
// Closer than this to the last time, it is still there: it did not go by the next tick (or the one
// after, should a tick come late). Later than this, it went and was brought back.
inline constexpr std::uint64_t kStillThereMs = 450;

class FightBack {
 public:
  // A window of `process` must be put away at `nowMs` (a steady count of milliseconds).
  PutAwayStep PutAway(unsigned long process, std::uint64_t nowMs);
  // The process was ended: its id may come back for another program.
  void Forget(unsigned long process);

 private:
  struct Program {
    unsigned long process;
    std::vector<std::uint64_t> times;  // within the window, oldest first
    PutAwayStep last;
  };
  std::vector<Program> programs_;
};

}  // namespace guardian
