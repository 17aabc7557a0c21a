// StudyFence.exe /reset, for an administrator whose unlock password is forgotten: it asks first,
// ends the running copies through their channel and the system service's guards through the
// service, clears the stored password so that the next
// start is a first run, and says how it went.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "winapi/CopyChannel.h"
#include "winapi/Registry.h"
#include "winapi/ServiceChannel.h"

namespace guardian {

// The reset's exit codes.
enum ResetExit : int {
  kResetExitCleared = 0,    // the stored password is cleared
  kResetExitCancelled = 1,  // the administrator said no: nothing changed
  kResetExitFailed = 2,     // a running copy did not end, or the password could not be cleared
};

// The longest the reset waits for a running copy to end once it has agreed to. Ending takes a
// moment: the guard releases the meeting window and closes its windows and tray icon.
inline constexpr std::chrono::seconds kCopyEndTimeout{15};

// The reset's question and notices; message boxes in the program.
class ResetDialogs {
 public:
  virtual ~ResetDialogs() = default;
  // True for yes.
  virtual bool Confirm(const std::wstring& question) = 0;
  virtual void Tell(const std::wstring& notice, bool failed) = 0;
};

// Stops at the first step that fails, so that a password is never cleared under a copy that
// goes on guarding with it. Answers a ResetExit.
// The service's guards of every session are ended, not only this one's: the parent resets from an
// account of its own, and a guard left running elsewhere would go on with the old password.
int RunPasswordReset(ResetDialogs& dialogs, winapi::CopyChannel& copies,
                     winapi::ServiceChannel& service, winapi::Registry& registry,
                     const std::function<void(std::chrono::milliseconds)>& sleep);

}  // namespace guardian
