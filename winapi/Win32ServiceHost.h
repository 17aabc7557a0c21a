// The system service on Windows: registers with the service manager, hears of logons and logoffs,
// starts the guard in a session with the service's own token moved into that session, watches the
// guards' processes, and answers the pipe that only SYSTEM and Administrators may open. The logic
// it serves decides everything (service/GuardService.h); every call into it is made under one lock.
#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "winapi/ServiceHost.h"
#include "winapi/Win32Handles.h"

namespace winapi {

class Win32ServiceHost final : public GuardProcesses {
 public:
  Win32ServiceHost();
  ~Win32ServiceHost() override;
  Win32ServiceHost(const Win32ServiceHost&) = delete;
  Win32ServiceHost& operator=(const Win32ServiceHost&) = delete;

  // Runs as the service until the service manager stops it. False at once when this process was
  // not started by the service manager (started by hand, say).
  bool Run(ServiceLogic& logic);

  std::vector<LoggedOnSession> LoggedOnSessions() override;
  std::wstring UserSidOf(std::uint32_t session) override;
  std::optional<std::uint32_t> StartGuard(std::uint32_t session) override;
  void EndGuard(std::uint32_t session) override;

  // The service manager's callbacks reach the one host of the process through these.
  void Main();
  DWORD Control(DWORD control, DWORD eventType, void* eventData);

 private:
  void Report(DWORD state, DWORD exitCode = NO_ERROR);
  void Serve();
  void AnswerOne(HANDLE pipe);
  void TakeSessionChanges();
  void TakeEndedGuards();

  ServiceLogic* logic_ = nullptr;
  SERVICE_STATUS_HANDLE status_ = nullptr;
  UniqueHandle stop_;
  UniqueHandle wake_;
  std::mutex lock_;
  std::mutex changesLock_;
  std::vector<std::pair<SessionChange, std::uint32_t>> changes_;
  // Each session's guard process, opened when it was started.
  std::map<std::uint32_t, UniqueHandle> guards_;
  std::thread pipeThread_;
};

}  // namespace winapi
