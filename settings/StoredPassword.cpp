#include "settings/StoredPassword.h"

#include "settings/PasswordHash.h"
#include "settings/USysParam.h"
#include "winapi/Error.h"

namespace settings {

namespace {

void UpgradeStoredPassword(const std::wstring& password, winapi::Registry& registry) {
  try {
    const std::wstring stored = HashPassword(password);
    WriteParam(registry, kPasswordValue, stored);
    sysPassword = stored;
  } catch (const winapi::Win32Error&) {
    // Ignored on purpose: the MD5 form still unlocks, and the next unlock tries again.
  }
}

}  // namespace

std::wstring ReadStoredPassword(winapi::Registry& registry) {
  std::wstring stored;
  try {
    stored = ReadParam(registry, kPasswordValue);
  } catch (const winapi::Win32Error&) {
    return L"";
  }
  return FormOf(stored) == PasswordForm::None ? L"" : stored;
}

bool CheckPassword(const std::wstring& entry, winapi::Registry& registry) {
  bool matches = false;
  try {
    matches = VerifyPassword(entry, sysPassword);
  } catch (const winapi::Win32Error&) {
    // Called from the prompt's window procedure, which no error may leave.
    return false;
  }
  if (matches && FormOf(sysPassword) == PasswordForm::Md5)
    UpgradeStoredPassword(entry, registry);
  return matches;
}

}  // namespace settings
