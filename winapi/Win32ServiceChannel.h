// The service's pipe on Windows: one CallNamedPipeW per request, with the answer's time limit.
#pragma once

#include "winapi/ServiceChannel.h"

namespace winapi {

class Win32ServiceChannel final : public ServiceChannel {
 public:
  std::optional<std::uint32_t> Ask(const ServiceRequest& request) override;
};

// This process's id and its session's, as the requests carry them.
std::uint32_t OwnProcessId();
std::uint32_t OwnSessionId();

}  // namespace winapi
