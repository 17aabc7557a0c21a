#include "service/SessionGuards.h"

#include <algorithm>

#include "winapi/ServiceChannel.h"

namespace service {

void SessionGuards::LoggedOn(std::uint32_t session, bool guarded, Clock::time_point now) {
  Session& s = sessions_[session];
  const bool running = s.running;
  const std::uint32_t processId = s.processId;
  s = Session{};
  // A guard still running from before (the service restarted) is kept, not started twice.
  s.running = running;
  s.processId = processId;
  s.started = now;
  s.guarded = guarded;
  s.startAt = now;
}

std::vector<Action> SessionGuards::LoggedOff(std::uint32_t session) {
  std::vector<Action> actions;
  const auto found = sessions_.find(session);
  if (found == sessions_.end())
    return actions;
  if (found->second.running)
    actions.push_back({Action::EndGuard, session});
  sessions_.erase(found);
  return actions;
}

void SessionGuards::GuardStarted(std::uint32_t session, std::uint32_t processId,
                                 Clock::time_point now) {
  Session& s = sessions_[session];
  s.running = true;
  s.processId = processId;
  s.started = now;
  s.lastSign.reset();
}

void SessionGuards::GuardStartFailed(std::uint32_t session, Clock::time_point now) {
  const auto found = sessions_.find(session);
  if (found != sessions_.end())
    found->second.startAt = now + kRetryAfterFailedStart;
}

bool SessionGuards::GuardEnded(std::uint32_t session, GuardEnd end, Clock::time_point now) {
  const auto found = sessions_.find(session);
  if (found == sessions_.end())
    return false;
  Session& s = found->second;
  s.running = false;
  s.processId = 0;
  s.endRequested = false;
  // Killed, crashed or ended hung: at once. Only the password or the reset leave it ended.
  s.startAt = end == GuardEnd::SecondCopy ? now + kRetryAfterSecondCopy : now;
  return end == GuardEnd::Other && Wanted(s);
}

bool SessionGuards::Alive(std::uint32_t processId, Clock::time_point now) {
  for (auto& [id, s] : sessions_) {
    if (s.running && s.processId == processId && processId != 0) {
      s.lastSign = now;
      return s.endRequested;
    }
  }
  return false;
}

void SessionGuards::EndedByPassword(std::uint32_t processId) {
  for (auto& [id, s] : sessions_) {
    if (s.running && s.processId == processId && processId != 0)
      s.released = true;
  }
}

void SessionGuards::EndGuarding(std::uint32_t session) {
  for (auto& [id, s] : sessions_) {
    if (session != winapi::kAnySession && id != session)
      continue;
    s.released = true;
    s.endRequested = s.running;
  }
}

bool SessionGuards::GuardedBesides(std::uint32_t session, std::uint32_t askingProcessId) const {
  return std::any_of(sessions_.begin(), sessions_.end(), [&](const auto& entry) {
    const auto& [id, s] = entry;
    if (session != winapi::kAnySession && id != session)
      return false;
    if (s.running && s.processId == askingProcessId)
      return false;
    // Guarded also in the moment between a guard's end and its new start.
    return Wanted(s) || s.running;
  });
}

std::vector<Action> SessionGuards::Due(Clock::time_point now) {
  std::vector<Action> actions;
  for (auto& [id, s] : sessions_) {
    if (s.running) {
      const bool hung =
          s.lastSign ? now - *s.lastSign >= kHungAfter : now - s.started >= kFirstSignWithin;
      if (hung) {
        actions.push_back({Action::EndGuard, id});
        // Asked once; its end, when it comes, starts the next one.
        s.lastSign = now;
      }
    } else if (Wanted(s) && now >= s.startAt) {
      actions.push_back({Action::StartGuard, id});
    }
  }
  return actions;
}

std::optional<Clock::time_point> SessionGuards::NextDue() const {
  std::optional<Clock::time_point> next;
  const auto consider = [&next](Clock::time_point t) {
    if (!next || t < *next)
      next = t;
  };
  for (const auto& [id, s] : sessions_) {
    if (s.running)
      consider(s.lastSign ? *s.lastSign + kHungAfter : s.started + kFirstSignWithin);
    else if (Wanted(s))
      consider(s.startAt);
  }
  return next;
}

}  // namespace service
