#include "guardian/PresetPasswordCommand.h"

#include "settings/PresetPassword.h"
#include "winapi/Error.h"

namespace guardian {

int RunStorePassword(winapi::Registry& registry, const std::wstring& stored) {
  if (!settings::IsPresetForm(stored))
    return kPresetExitRefused;
  try {
    settings::StorePresetPassword(registry, stored);
  } catch (const winapi::Win32Error&) {
    // The installer reports the failure through this exit code; nobody could read a message.
    return kPresetExitFailed;
  }
  return kPresetExitStored;
}

}  // namespace guardian
