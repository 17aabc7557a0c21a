#include "winapi/forms/ServiceHeartbeat.h"

#include "winapi/CopyChannel.h"

namespace forms {

namespace {

constexpr DWORD kEveryMs = 1000;
// Well below the service's five seconds: a UI thread busy for a moment (an unlock check) is not
// a hung one.
constexpr UINT kUiAnswerWithinMs = 1000;

}  // namespace

ServiceHeartbeat::ServiceHeartbeat(HWND answering, winapi::ServiceChannel& channel,
                                   std::uint32_t processId, std::uint32_t sessionId)
    : answering_(answering),
      channel_(channel),
      processId_(processId),
      sessionId_(sessionId),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (stop_ && answering_ != nullptr)
    thread_ = std::thread([this] { Run(); });
}

ServiceHeartbeat::~ServiceHeartbeat() {
  if (thread_.joinable()) {
    SetEvent(stop_.get());
    thread_.join();
  }
}

void ServiceHeartbeat::Run() {
  const UINT copyMessage = RegisterWindowMessageW(winapi::kCopyMessageName);
  const winapi::ServiceRequest alive{static_cast<std::uint32_t>(winapi::ServiceRequestKind::Alive),
                                     processId_, sessionId_};
  // The first sign at once: the service counts a guard's start from its first sign.
  DWORD wait = 0;
  while (WaitForSingleObject(stop_.get(), wait) == WAIT_TIMEOUT) {
    wait = kEveryMs;
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(answering_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kUiAnswerWithinMs,
                             &answer))
      continue;
    if (channel_.Ask(alive).value_or(0) != 1 || copyMessage == 0)
      continue;
    SendMessageTimeoutW(answering_, copyMessage,
                        static_cast<WPARAM>(winapi::CopyRequest::EndGuarding), 0, SMTO_ABORTIFHUNG,
                        kUiAnswerWithinMs, &answer);
  }
}

}  // namespace forms
