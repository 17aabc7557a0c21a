// The pipe between the system service and those who ask it: its guards (a sign of life, the end
// with the password), a starting copy (does the service guard this session?), the reset (end this
// session's guard) and the installer (is any session guarded?). Only SYSTEM and Administrators may
// open it, so a child's program can neither end guarding through it nor pretend to be a guard.
// Behind an interface so that what is decided from the answers is tested on the host.
#pragma once

#include <cstdint>
#include <optional>

#include "SharedNames.h"

namespace winapi {

inline constexpr wchar_t kServiceName[] = L"" STUDYFENCE_SERVICE_NAME;
inline constexpr wchar_t kServiceDisplayName[] = L"" STUDYFENCE_SERVICE_DISPLAY_NAME;
inline constexpr wchar_t kServicePipe[] = L"\\\\.\\pipe\\" STUDYFENCE_SERVICE_PIPE;
inline constexpr std::uint32_t kAnySession = STUDYFENCE_SERVICE_ANY_SESSION;
inline constexpr std::uint32_t kServiceAnswer = STUDYFENCE_SERVICE_ANSWER;
inline constexpr std::uint32_t kServiceAnswerTimeoutMs = STUDYFENCE_SERVICE_ANSWER_TIMEOUT_MS;

enum class ServiceRequestKind : std::uint32_t {
  Query = STUDYFENCE_SERVICE_QUERY,
  Alive = STUDYFENCE_SERVICE_ALIVE,
  EndedByPassword = STUDYFENCE_SERVICE_ENDED_BY_PASSWORD,
  EndGuarding = STUDYFENCE_SERVICE_END_GUARDING,
};

// As it travels, little-endian DWORDs; the installer writes the same with NSIS's System plugin.
struct ServiceRequest {
  std::uint32_t kind = 0;
  std::uint32_t processId = 0;
  std::uint32_t sessionId = 0;
};
struct ServiceReply {
  std::uint32_t answer = 0;
  std::uint32_t value = 0;
};
static_assert(sizeof(ServiceRequest) == 12 && sizeof(ServiceReply) == 8);

// The guard's exit code when it ended at once because another copy already guards its session:
// the service then waits a moment before it tries again, rather than starting one after another.
inline constexpr std::uint32_t kSecondCopyExit = 2;
// The exit code the service gives a guard it ends because it stopped answering.
inline constexpr std::uint32_t kEndedAsHungExit = 0x53460001;

class ServiceChannel {
 public:
  virtual ~ServiceChannel() = default;
  // The service's answer's value; nothing when no service answered in time (none installed, not
  // running, or this process may not open the pipe).
  virtual std::optional<std::uint32_t> Ask(const ServiceRequest& request) = 0;
};

}  // namespace winapi
