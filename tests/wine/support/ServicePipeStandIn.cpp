#include "support/ServicePipeStandIn.h"

#include "winapi/ServiceChannel.h"

namespace testbed {

namespace {

// Waits for an overlapped operation on the pipe, or for the stop; true when it completed.
bool Finish(HANDLE pipe, BOOL started, OVERLAPPED& overlapped, HANDLE stop, DWORD* bytes) {
  if (!started && GetLastError() != ERROR_IO_PENDING)
    return false;
  const HANDLE events[] = {stop, overlapped.hEvent};
  if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
    CancelIo(pipe);
    GetOverlappedResult(pipe, &overlapped, bytes, TRUE);
    return false;
  }
  return GetOverlappedResult(pipe, &overlapped, bytes, FALSE) != FALSE;
}

}  // namespace

ServicePipeStandIn::ServicePipeStandIn(std::uint32_t guarded)
    : guarded_(guarded), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  // Made before the constructor returns: a question asked right after finds it.
  const HANDLE pipe =
      CreateNamedPipeW(winapi::kServicePipe,
                       PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                       PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1,
                       sizeof(winapi::ServiceReply), sizeof(winapi::ServiceRequest), 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE || !stop_)
    return;
  pipe_.reset(pipe);
  thread_ = std::thread([this] { Serve(); });
}

ServicePipeStandIn::~ServicePipeStandIn() {
  if (!thread_.joinable())
    return;
  SetEvent(stop_.get());
  thread_.join();
}

void ServicePipeStandIn::Serve() {
  winapi::UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  for (;;) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = done.get();
    DWORD ignored = 0;
    const BOOL connected = ConnectNamedPipe(pipe_.get(), &overlapped);
    // ERROR_PIPE_CONNECTED: the client came before the call.
    const bool early = !connected && GetLastError() == ERROR_PIPE_CONNECTED;
    if (!early && !Finish(pipe_.get(), connected, overlapped, stop_.get(), &ignored)) {
      return;  // stopped, or the pipe broke: no more answers
    }
    Answer(done.get());
    DisconnectNamedPipe(pipe_.get());
  }
}

void ServicePipeStandIn::Answer(HANDLE done) {
  winapi::ServiceRequest request{};
  DWORD bytes = 0;
  OVERLAPPED overlapped{};
  overlapped.hEvent = done;
  if (!Finish(pipe_.get(), ReadFile(pipe_.get(), &request, sizeof request, nullptr, &overlapped),
              overlapped, stop_.get(), &bytes) ||
      bytes != sizeof request) {
    return;
  }
  const bool anySession =
      request.kind == static_cast<std::uint32_t>(winapi::ServiceRequestKind::Query) &&
      request.sessionId == winapi::kAnySession;
  const winapi::ServiceReply reply{winapi::kServiceAnswer, anySession ? guarded_.load() : 0};
  overlapped = {};
  overlapped.hEvent = done;
  if (!Finish(pipe_.get(), WriteFile(pipe_.get(), &reply, sizeof reply, nullptr, &overlapped),
              overlapped, stop_.get(), &bytes)) {
    return;
  }
  // The client reads the answer before the pipe is disconnected under it.
  FlushFileBuffers(pipe_.get());
}

}  // namespace testbed
