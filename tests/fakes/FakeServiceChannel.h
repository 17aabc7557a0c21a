// The system service as the tests set it up: none, or one that guards a session and either ends
// its guard when asked or does not; and a log of the requests' kinds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "winapi/ServiceChannel.h"

namespace fakes {

class FakeServiceChannel final : public winapi::ServiceChannel {
 public:
  bool installed = false;
  bool guarding = false;
  bool endsWhenAsked = true;
  std::vector<winapi::ServiceRequestKind> asked;

  std::optional<std::uint32_t> Ask(const winapi::ServiceRequest& request) override {
    const auto kind = static_cast<winapi::ServiceRequestKind>(request.kind);
    asked.push_back(kind);
    if (!installed)
      return std::nullopt;
    if (kind == winapi::ServiceRequestKind::EndGuarding && endsWhenAsked)
      guarding = false;
    if (kind == winapi::ServiceRequestKind::Query)
      return guarding ? 1 : 0;
    return 0;
  }
};

}  // namespace fakes
