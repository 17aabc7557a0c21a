// The service's pipe on Windows: one connection per request, to the running service's own pipe
// only, with the answer's time limit.
#pragma once

#include <functional>
#include <string>

#include "winapi/ServiceChannel.h"
#include "winapi/Win32Handles.h"

namespace winapi {

class Win32ServiceChannel final : public ServiceChannel {
 public:
  // Whether the process that serves the pipe may be the service, from its executable and its
  // token (guardian::IsTrustedCopy): anyone may make a pipe of the name while the service is away.
  using Trusted = std::function<bool(const std::wstring& imagePath, bool elevated)>;
  explicit Win32ServiceChannel(Trusted trusted) : trusted_(std::move(trusted)) {}

  std::optional<std::uint32_t> Ask(const ServiceRequest& request) override;

 private:
  Trusted trusted_;
  // The last server found trustworthy, while it runs.
  UniqueHandle trustedServer_;
  unsigned long trustedServerId_ = 0;
};

// This process's id and its session's, as the requests carry them.
std::uint32_t OwnProcessId();
std::uint32_t OwnSessionId();

}  // namespace winapi
