#include "guardian/FightBack.h"

#include <algorithm>

namespace guardian {

PutAwayStep FightBack::PutAway(unsigned long process, std::uint64_t nowMs) {
  // What lies further back than the window no longer counts; a program with nothing left is
  // forgotten, so the list holds only the programs of the last seconds.
  const auto old = [&](std::uint64_t time) { return nowMs - time >= kFightWindowMs; };
  for (Program& program : programs_)
    std::erase_if(program.times, old);
  std::erase_if(programs_, [](const Program& program) { return program.times.empty(); });

  auto it = std::find_if(programs_.begin(), programs_.end(),
                         [&](const Program& program) { return program.process == process; });
  if (it == programs_.end()) {
    programs_.push_back({process, {nowMs}, PutAwayStep::Minimise});
    return PutAwayStep::Minimise;
  }
  const std::uint64_t sinceLast = nowMs - it->times.back();
  if (sinceLast < kSameTimeMs)
    return it->last;
  it->times.push_back(nowMs);
  const auto times = static_cast<int>(it->times.size());
  it->last = times >= kPutAwaysToEnd     ? PutAwayStep::End
             : sinceLast < kStillThereMs ? PutAwayStep::Hide
                                         : PutAwayStep::Minimise;
  return it->last;
}

void FightBack::Forget(unsigned long process) {
  std::erase_if(programs_, [&](const Program& program) { return program.process == process; });
}

}  // namespace guardian
