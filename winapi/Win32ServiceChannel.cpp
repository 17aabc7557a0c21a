#include "winapi/Win32ServiceChannel.h"

#include <windows.h>

#include "winapi/Win32Handles.h"
#include "winapi/Win32ProcessFacts.h"

namespace winapi {

std::optional<std::uint32_t> Win32ServiceChannel::Ask(const ServiceRequest& request) {
  // Identification only: whoever serves the pipe may learn who asks, never act as the asker (the
  // guard runs as SYSTEM, the installer as an administrator).
  constexpr DWORD kQuality = SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;
  UniqueHandle pipe;
  for (int attempt = 0; attempt < 2; ++attempt) {
    HANDLE opened = CreateFileW(kServicePipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, kQuality | FILE_FLAG_OVERLAPPED, nullptr);
    if (opened != INVALID_HANDLE_VALUE) {
      pipe.reset(opened);
      break;
    }
    if (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeW(kServicePipe, kServiceAnswerTimeoutMs))
      return std::nullopt;
  }
  if (!pipe)
    return std::nullopt;
  // Anyone may make a pipe of the name while the service is away: only the service's own answers.
  // Only an elevated process of the program's file answers: a child's program may hold the name.
  ULONG server = 0;
  if (!GetNamedPipeServerProcessId(pipe.get(), &server) || server == 0)
    return std::nullopt;
  // Checked once per serving process: a guard asks every second. The handle kept to it also keeps
  // its id from going to another process while the answer counts.
  const bool known = trustedServer_ && server == trustedServerId_ &&
                     WaitForSingleObject(trustedServer_.get(), 0) == WAIT_TIMEOUT;
  if (!known) {
    trustedServer_.reset();
    UniqueHandle serving(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, server));
    if (!serving || !trusted_(ImagePathOf(serving.get()), IsElevated(serving.get())))
      return std::nullopt;
    trustedServer_ = std::move(serving);
    trustedServerId_ = server;
  }
  DWORD mode = PIPE_READMODE_MESSAGE;
  if (!SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr))
    return std::nullopt;
  ServiceRequest sent = request;
  ServiceReply reply;
  DWORD read = 0;
  // With the time limit: a service that does not answer must not hold up a guard's start.
  UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done)
    return std::nullopt;
  OVERLAPPED overlapped{};
  overlapped.hEvent = done.get();
  if (!TransactNamedPipe(pipe.get(), &sent, sizeof sent, &reply, sizeof reply, &read,
                         &overlapped)) {
    if (GetLastError() != ERROR_IO_PENDING)
      return std::nullopt;
    if (WaitForSingleObject(done.get(), kServiceAnswerTimeoutMs) != WAIT_OBJECT_0) {
      CancelIo(pipe.get());
      GetOverlappedResult(pipe.get(), &overlapped, &read, TRUE);
      return std::nullopt;
    }
  }
  if (!GetOverlappedResult(pipe.get(), &overlapped, &read, FALSE))
    return std::nullopt;
  if (read != sizeof reply || reply.answer != kServiceAnswer)
    return std::nullopt;
  return reply.value;
}

std::uint32_t OwnProcessId() {
  return GetCurrentProcessId();
}

std::uint32_t OwnSessionId() {
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  return session;
}

}  // namespace winapi
