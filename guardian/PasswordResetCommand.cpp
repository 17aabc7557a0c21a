#include "guardian/PasswordResetCommand.h"

#include "guardian/ResetTexts.h"
#include "guardian/RunningCopy.h"
#include "settings/PasswordReset.h"
#include "winapi/Error.h"

namespace guardian {

int RunPasswordReset(ResetDialogs& dialogs, winapi::CopyChannel& copies,
                     winapi::Registry& registry) {
  if (!dialogs.Confirm(kResetQuestion))
    return kResetExitCancelled;
  if (!EndRunningCopies(copies, kCopyEndTimeout)) {
    dialogs.Tell(kResetCopyNotEnded, /*failed=*/true);
    return kResetExitFailed;
  }
  try {
    settings::ResetStoredPassword(registry);
  } catch (const winapi::Win32Error& e) {
    dialogs.Tell(kResetNotCleared + std::to_wstring(e.code()) + kResetNotClearedEnd,
                 /*failed=*/true);
    return kResetExitFailed;
  }
  dialogs.Tell(kResetDone, /*failed=*/false);
  return kResetExitCleared;
}

}  // namespace guardian
