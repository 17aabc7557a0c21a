#include "settings/PresetPassword.h"

#include "settings/PasswordHash.h"
#include "settings/USysParam.h"

namespace settings {

bool IsPresetForm(const std::wstring& stored) {
  const std::optional<std::uint64_t> iterations = Pbkdf2IterationsOf(stored);
  return iterations && *iterations >= kPbkdf2Iterations;
}

void StorePresetPassword(winapi::Registry& registry, const std::wstring& stored) {
  WriteParam(registry, kPasswordValue, stored);
  // The wait after wrong entries belonged to the password replaced.
  DeleteParam(registry, kFailedAttemptsValue);
  DeleteParam(registry, kRetryAfterValue);
}

}  // namespace settings
