// The program's system service in the test prefix: made, started, stopped and removed as an
// installer would, and the guards it starts found by their answering windows and processes.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace testbed {

// The SID of the user the tests run as (Wine's one user), as text.
std::wstring OwnUserSid();
// Stores the accounts the service guards, as the setup dialog does.
bool StoreGuardedAccounts(const std::vector<std::wstring>& sids);

// Creates the service for the build's program and starts it; false with the reason in `why`.
bool InstallAndStartService(std::wstring& why);
// Stops and deletes the service if it is there, then ends every guard it left running.
void RemoveService();
// The service's state (SERVICE_RUNNING, ...), or 0 when it is not there.
DWORD ServiceState();

// The service's process, 0 when it is not running.
DWORD ServiceProcess();
// Whether the process (any, by its id) has ended within the timeout; true when it is gone.
bool WaitForExitOf(DWORD processId, std::chrono::milliseconds timeout);

// The process of the running copy's answering window, 0 when none answers.
DWORD RunningGuard();
// The ids of the processes of the build's program (the service's own included).
std::vector<DWORD> ProgramProcesses();

}  // namespace testbed
