#include "service/GuardService.h"

#include <algorithm>
#include <cwctype>

namespace service {

namespace {

// The longest the host waits without an event: the timer is the safety net for anything missed.
constexpr std::chrono::milliseconds kLongestWait{1000};

bool SameSid(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

std::wstring SessionDetail(std::uint32_t session, const wchar_t* what) {
  return L"会话 " + std::to_wstring(session) + L"：" + what;
}

}  // namespace

GuardService::GuardService(winapi::GuardProcesses& processes,
                           std::function<std::vector<std::wstring>()> guardedAccounts,
                           std::function<Clock::time_point()> now)
    : processes_(processes), guardedAccounts_(std::move(guardedAccounts)), now_(std::move(now)) {}

bool GuardService::IsGuarded(const std::wstring& userSid,
                             const std::vector<std::wstring>& accounts) const {
  return !userSid.empty() &&
         std::any_of(accounts.begin(), accounts.end(),
                     [&](const std::wstring& s) { return SameSid(s, userSid); });
}

void GuardService::Started() {
  if (recorder_ != nullptr && safeModeBoot_)
    recorder_->Note(record::Kind::SafeModeBoot);
  const auto accounts = guardedAccounts_();
  for (const auto& session : processes_.LoggedOnSessions())
    guards_.LoggedOn(session.id, IsGuarded(session.userSid, accounts), now_());
  CarryOut(guards_.Due(now_()));
}

void GuardService::SessionChanged(winapi::SessionChange change, std::uint32_t session) {
  switch (change) {
    case winapi::SessionChange::Logon:
      guards_.LoggedOn(session, IsGuarded(processes_.UserSidOf(session), guardedAccounts_()),
                       now_());
      CarryOut(guards_.Due(now_()));
      break;
    case winapi::SessionChange::Logoff:
      CarryOut(guards_.LoggedOff(session));
      break;
  }
}

void GuardService::GuardExited(std::uint32_t session, std::uint32_t exitCode) {
  const bool restarted = guards_.GuardEnded(
      session, exitCode == winapi::kSecondCopyExit ? GuardEnd::SecondCopy : GuardEnd::Other,
      now_());
  if (restarted && recorder_ != nullptr) {
    recorder_->Note(
        record::Kind::GuardRestarted,
        SessionDetail(session, exitCode == winapi::kEndedAsHungExit ? L"守护程序无响应，已结束"
                                                                    : L"守护程序被结束"));
  }
  CarryOut(guards_.Due(now_()));
}

winapi::ServiceReply GuardService::Answer(const winapi::ServiceRequest& request) {
  winapi::ServiceReply reply{winapi::kServiceAnswer, 0};
  switch (static_cast<winapi::ServiceRequestKind>(request.kind)) {
    case winapi::ServiceRequestKind::Query:
      reply.value = guards_.GuardedBesides(request.sessionId, request.processId) ? 1 : 0;
      break;
    case winapi::ServiceRequestKind::Alive:
      reply.value = guards_.Alive(request.processId, now_()) ? 1 : 0;
      break;
    case winapi::ServiceRequestKind::EndedByPassword:
      guards_.EndedByPassword(request.processId);
      break;
    case winapi::ServiceRequestKind::EndGuarding:
      guards_.EndGuarding(request.sessionId);
      break;
    default:
      // Not a request of ours: no answer mark, so the one who asks takes it for none.
      reply.answer = 0;
      break;
  }
  return reply;
}

std::chrono::milliseconds GuardService::Tick() {
  if (recorder_ != nullptr) {
    if (errors_ != nullptr)
      errors_->RecordTo(*recorder_);
    // The flood rule's counts of a minute gone by.
    recorder_->FlushNow();
  }
  CarryOut(guards_.Due(now_()));
  const auto next = guards_.NextDue();
  if (!next)
    return kLongestWait;
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*next - now_());
  return std::clamp(wait, std::chrono::milliseconds{0}, kLongestWait);
}

void GuardService::CarryOut(const std::vector<Action>& actions) {
  for (const auto& action : actions) {
    switch (action.kind) {
      case Action::StartGuard:
        if (const auto processId = processes_.StartGuard(action.session))
          guards_.GuardStarted(action.session, *processId, now_());
        else
          guards_.GuardStartFailed(action.session, now_());
        break;
      case Action::EndGuard:
        processes_.EndGuard(action.session);
        break;
    }
  }
}

}  // namespace service
