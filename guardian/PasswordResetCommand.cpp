#include "guardian/PasswordResetCommand.h"

#include "guardian/ResetTexts.h"
#include "guardian/RunningCopy.h"
#include "guardian/ServiceGuard.h"
#include "settings/PasswordReset.h"
#include "winapi/Error.h"

namespace guardian {

int RunPasswordReset(ResetDialogs& dialogs, winapi::CopyChannel& copies,
                     winapi::ServiceChannel& service, winapi::Registry& registry,
                     const std::function<void(std::chrono::milliseconds)>& sleep) {
  if (!dialogs.Confirm(kResetQuestion))
    return kResetExitCancelled;
  // Both asked even when the first fails, as every copy is: as many as can end, end.
  const bool serviceGuardsEnded =
      EndServiceGuard(service, {0, winapi::kAnySession}, kCopyEndTimeout, sleep);
  const bool copiesEnded = EndRunningCopies(copies, kCopyEndTimeout);
  if (!serviceGuardsEnded || !copiesEnded) {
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
