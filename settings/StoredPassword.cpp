#include "settings/StoredPassword.h"

#include "settings/PasswordHash.h"
#include "settings/Settings.h"
#include "winapi/Error.h"
#include "winapi/ErrorSink.h"

namespace settings {

StoredPassword ReadStoredPassword(winapi::Registry& registry, const StoreKey& store) {
  std::optional<winapi::RegistryValue> value;
  try {
    value = QueryParam(registry, store, kPasswordValue);
  } catch (const winapi::Win32Error&) {
    return {PasswordState::Damaged, L""};
  }
  if (!value)
    return {PasswordState::NotSet, L""};
  std::optional<std::wstring> text = StringOf(*value);
  if (!text || FormOf(*text) == PasswordForm::None)
    return {PasswordState::Damaged, L""};
  return {PasswordState::Set, std::move(*text)};
}

EntryGate GateAt(const Settings& settings, std::uint64_t now) {
  if (settings.passwordState() == PasswordState::Damaged)
    return {true, 0};
  return {false, SecondsLeft(settings.attempts(), now)};
}

namespace {

void UpgradeStoredPassword(const std::wstring& password, Settings& settings) {
  try {
    settings.SavePassword(HashPassword(password));
  } catch (const winapi::Win32Error& e) {
    // Ignored on purpose: the MD5 form still unlocks, and the next unlock tries again.
    winapi::IgnoredOnPurpose("storing the password in its new form", e);
  }
}

}  // namespace

void BoundWait(Settings& settings, std::uint64_t now) {
  const Attempts bounded = WithinItsLength(settings.attempts(), now);
  if (bounded != settings.attempts())
    settings.SaveAttempts(bounded);
}

UnlockAnswer CheckPassword(const std::wstring& entry, Settings& settings, std::uint64_t now) {
  BoundWait(settings, now);
  if (!GateAt(settings, now).Open())
    return UnlockAnswer::Refused;

  bool matches = false;
  try {
    matches = settings.passwordState() == PasswordState::Set &&
              VerifyPassword(entry, settings.Password());
  } catch (const winapi::Win32Error&) {
    // Called from the prompt's window procedure, which no error may leave.
    return UnlockAnswer::Wrong;
  }
  if (!matches) {
    settings.SaveAttempts(AfterWrongEntry(settings.attempts(), now));
    return UnlockAnswer::Wrong;
  }
  if (settings.attempts() != Attempts{})
    settings.SaveAttempts({});
  if (FormOf(settings.Password()) == PasswordForm::Md5)
    UpgradeStoredPassword(entry, settings);
  return UnlockAnswer::Unlocked;
}

}  // namespace settings
