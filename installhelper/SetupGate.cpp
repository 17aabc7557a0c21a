#include "installhelper/SetupGate.h"

#include <algorithm>

#include "guardian/RunningCopy.h"

namespace installhelper {

bool LockIsOn(winapi::CopyChannel& copies, winapi::ServiceChannel& service) {
  const auto candidates = guardian::SurveyRunningCopies(copies);
  const bool copyAnswered = std::any_of(
      candidates.begin(), candidates.end(),
      [](const guardian::CopyCandidate& c) { return c.answered && guardian::IsTrustedCopy(c); });
  if (copyAnswered)
    return true;
  // Its own process id is no guard: the service counts every guard of its own.
  const winapi::ServiceRequest query{static_cast<std::uint32_t>(winapi::ServiceRequestKind::Query),
                                     0, winapi::kAnySession};
  return service.Ask(query).value_or(0) == 1;
}

}  // namespace installhelper
