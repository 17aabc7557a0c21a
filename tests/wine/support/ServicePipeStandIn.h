// The system service's pipe, served from the test's own process while the real service is not
// running: it answers "is any session guarded?" (a Query for any session) with the value it is
// given, and every other request with 0, each answer with the service's mark. On a thread of its
// own, so that it answers while the test waits for a program it started.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "winapi/Win32Handles.h"

namespace testbed {

class ServicePipeStandIn {
 public:
  explicit ServicePipeStandIn(std::uint32_t guarded);
  ~ServicePipeStandIn();
  ServicePipeStandIn(const ServicePipeStandIn&) = delete;
  ServicePipeStandIn& operator=(const ServicePipeStandIn&) = delete;

  // False when the pipe could not be created (the real service holds the name).
  bool Listening() const { return static_cast<bool>(pipe_); }
  void SetGuarded(std::uint32_t guarded) { guarded_ = guarded; }

 private:
  void Serve();
  void Answer(HANDLE done);

  std::atomic<std::uint32_t> guarded_;
  winapi::UniqueHandle pipe_;
  winapi::UniqueHandle stop_;
  std::thread thread_;
};

}  // namespace testbed
