#include "winapi/forms/ServiceHeartbeat.h"

#include <optional>

#include "winapi/CopyChannel.h"

namespace forms {

namespace {

constexpr DWORD kEveryMs = 1000;
// A service that left this many signs in a row unanswered has taken this guard for hung already,
// or there is none (a copy started by hand where the service is not installed): signs less often
// then lose nothing, and the idle guard wakes less.
constexpr int kUnansweredBeforeSlowing = 5;
constexpr DWORD kSlowlyEveryMs = 5000;
// The service's request reaches a UI thread that is not hung within this.
constexpr UINT kUiAnswerWithinMs = 1000;

}  // namespace

ServiceHeartbeat::ServiceHeartbeat(HWND answering, winapi::ServiceChannel& channel,
                                   std::uint32_t processId, std::uint32_t sessionId,
                                   std::function<bool()> uiTicking)
    : answering_(answering),
      uiTicking_(std::move(uiTicking)),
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
  int unanswered = 0;
  while (WaitForSingleObject(stop_.get(), wait) == WAIT_TIMEOUT) {
    wait = kEveryMs;
    // Read, not asked: a message sent each second would wake the UI thread for nothing.
    if (!uiTicking_())
      continue;
    const std::optional<std::uint32_t> reply = channel_.Ask(alive);
    unanswered = reply ? 0 : unanswered + 1;
    if (unanswered >= kUnansweredBeforeSlowing)
      wait = kSlowlyEveryMs;
    if (reply.value_or(0) != 1 || copyMessage == 0)
      continue;
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(answering_, copyMessage,
                        static_cast<WPARAM>(winapi::CopyRequest::EndGuarding), 0, SMTO_ABORTIFHUNG,
                        kUiAnswerWithinMs, &answer);
  }
}

}  // namespace forms
