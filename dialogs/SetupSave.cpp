#include "dialogs/SetupSave.h"

#include <algorithm>

#include "settings/GuardSettings.h"
#include "settings/USysParam.h"

namespace dialogs {

namespace {
constexpr wchar_t kFirstPrintable = 0x20;
constexpr wchar_t kLastPrintable = 0x7E;
}  // namespace

bool IsPrintableAscii(const std::wstring& text) {
  return std::all_of(text.begin(), text.end(),
                     [](wchar_t c) { return c >= kFirstPrintable && c <= kLastPrintable; });
}

std::wstring SaveSetup(const std::wstring& password, bool startAtBoot, bool lockWithoutMeeting,
                       winapi::Registry& registry, winapi::SystemApi& system,
                       winapi::TaskScheduler& tasks, DigestFunction digestOf) {
  if (password.empty())
    return kStatusPasswordEmpty;
  if (!IsPrintableAscii(password))
    return kStatusPasswordNotAscii;

  try {
    // Inside: a digest that cannot be computed is a failed save like any other.
    const std::wstring digest = digestOf(password);
    settings::SetAutoRun(registry, system, tasks, startAtBoot);
    // Before the password, which stays the last step: a failure anywhere keeps the old one.
    settings::WriteLockWithoutMeeting(registry, lockWithoutMeeting);
    settings::sysLockWithoutMeeting = lockWithoutMeeting;
    settings::WriteParam(registry, settings::kPasswordValue, digest);
    settings::sysPassword = digest;
    return kStatusSaved;
  } catch (...) {
    // Every failure ends here, whatever it is: the status line is the only report there is.
    return kStatusRunAsAdmin;
  }
}

}  // namespace dialogs
