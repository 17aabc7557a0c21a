// The system service's logic: guards every logged-on session whose account the parent chose, at
// the service's start and at every logon, starts a guard again that ended without the password,
// ends one that stopped answering, and answers the pipe's requests (winapi/ServiceChannel.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "record/PendingErrors.h"
#include "record/Recorder.h"
#include "service/SessionGuards.h"
#include "winapi/ServiceHost.h"

namespace service {

class GuardService final : public winapi::ServiceLogic {
 public:
  // `guardedAccounts` reads the SIDs of the guarded accounts from the protected store, anew at
  // every logon, so that a change of the settings applies from the next logon on; none when they
  // cannot be read.
  GuardService(winapi::GuardProcesses& processes,
               std::function<std::vector<std::wstring>()> guardedAccounts,
               std::function<Clock::time_point()> now = &Clock::now);

  // Where the service tells the parent's record of guards it had to start again, of a boot in
  // Safe Mode, where a child may hope that nothing guards, and of the failures its error sink
  // holds (`errors`, may be null), taken at every tick.
  void AttachRecorder(record::Recorder* recorder, bool safeModeBoot,
                      record::PendingErrors* errors = nullptr) {
    recorder_ = recorder;
    safeModeBoot_ = safeModeBoot;
    errors_ = errors;
  }

  void Started() override;
  void SessionChanged(winapi::SessionChange change, std::uint32_t session) override;
  void GuardExited(std::uint32_t session, std::uint32_t exitCode) override;
  winapi::ServiceReply Answer(const winapi::ServiceRequest& request) override;
  std::chrono::milliseconds Tick() override;

 private:
  bool IsGuarded(const std::wstring& userSid, const std::vector<std::wstring>& accounts) const;
  void CarryOut(const std::vector<Action>& actions);

  winapi::GuardProcesses& processes_;
  std::function<std::vector<std::wstring>()> guardedAccounts_;
  std::function<Clock::time_point()> now_;
  SessionGuards guards_;
  record::Recorder* recorder_ = nullptr;
  bool safeModeBoot_ = false;
  record::PendingErrors* errors_ = nullptr;
};

}  // namespace service
