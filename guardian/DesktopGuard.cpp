#include "guardian/DesktopGuard.h"

#include "guardian/FoldedNames.h"
#include "guardian/RecordTexts.h"
#include "winapi/Error.h"
#include "winapi/ErrorSink.h"

namespace guardian {

void DesktopGuard::Tick(bool guarding, bool nothingInFront) {
  ++ticks_;
  if (!guarding) {
    // A desktop the PC was free to use is no switch to note once the guard comes on again.
    noted_.reset();
    look_ = retry_ = false;
    return;
  }
  if (!look_ && !retry_ && !nothingInFront && ticks_ - lookedAt_ < kInputDesktopLookedEvery)
    return;
  look_ = false;
  lookedAt_ = ticks_;
  Look();
}

bool DesktopGuard::KnowOwnDesktop() {
  if (!own_.empty())
    return true;
  try {
    own_ = desktops_.OwnDesktopName();
  } catch (const winapi::Win32Error& e) {
    // Ignored on purpose: without its own name the guard cannot tell a switch; the next look
    // asks again.
    winapi::IgnoredOnPurpose("reading the guard's desktop", e);
  }
  return !own_.empty();
}

void DesktopGuard::Look() {
  if (!KnowOwnDesktop())
    return;
  std::optional<std::wstring> input;
  try {
    input = desktops_.InputDesktopName();
  } catch (const winapi::Win32Error& e) {
    // Ignored on purpose: what cannot be read is left as the unreadable secure desktop is.
    winapi::IgnoredOnPurpose("reading the input desktop", e);
    return;
  }
  // The secure desktop, to a guard that is not SYSTEM.
  if (!input)
    return;
  if (SameFoldedName(*input, own_) || SameFoldedName(*input, kSecureDesktop)) {
    noted_.reset();
    retry_ = false;
    return;
  }
  if (!noted_ || !SameFoldedName(*noted_, *input)) {
    recorder_.Note(record::Kind::Tampering, kOtherInputDesktop + *input);
    noted_ = input;
  }
  try {
    desktops_.SwitchToOwnDesktop();
    retry_ = false;
  } catch (const winapi::Win32Error& e) {
    // Reported, and tried again at the next tick.
    winapi::IgnoredOnPurpose("switching the input back to the guard's desktop", e);
    retry_ = true;
  }
}

}  // namespace guardian
