#include "guardian/ServiceGuard.h"

namespace guardian {

namespace {

constexpr int kTellAttempts = 3;
constexpr std::chrono::milliseconds kLookEvery{100};

winapi::ServiceRequest RequestOf(winapi::ServiceRequestKind kind, const GuardPlace& place) {
  return {static_cast<std::uint32_t>(kind), place.processId, place.sessionId};
}

}  // namespace

bool ServiceGuardsSession(winapi::ServiceChannel& channel, const GuardPlace& place) {
  return channel.Ask(RequestOf(winapi::ServiceRequestKind::Query, place)).value_or(0) == 1;
}

void TellEndedByPassword(winapi::ServiceChannel& channel, const GuardPlace& place) {
  for (int attempt = 0; attempt < kTellAttempts; ++attempt) {
    if (channel.Ask(RequestOf(winapi::ServiceRequestKind::EndedByPassword, place)))
      return;
  }
}

bool EndServiceGuard(winapi::ServiceChannel& channel, const GuardPlace& place,
                     std::chrono::milliseconds timeout,
                     const std::function<void(std::chrono::milliseconds)>& sleep) {
  if (!channel.Ask(RequestOf(winapi::ServiceRequestKind::EndGuarding, place)))
    return true;
  for (std::chrono::milliseconds waited{0};; waited += kLookEvery) {
    if (!ServiceGuardsSession(channel, place))
      return true;
    if (waited >= timeout)
      return false;
    sleep(kLookEvery);
  }
}

}  // namespace guardian
