#include "service/GuardedAccounts.h"

#include "settings/Policy.h"
#include "settings/StoreNames.h"
#include "settings/USysParam.h"
#include "winapi/Error.h"

namespace service {

std::vector<std::wstring> ReadGuardedAccounts(winapi::Registry& registry) {
  const settings::Policy policy = settings::ReadPolicy(registry);
  try {
    if (!policy.password &&
        !settings::QueryParam(registry, settings::kProtectedStore, settings::kPasswordValue))
      return {};
    if (policy.guardedAccounts)
      return *policy.guardedAccounts;
    const auto value =
        settings::QueryParam(registry, settings::kProtectedStore, settings::kGuardedAccountsValue);
    if (!value)
      return {};
    return settings::MultiStringOf(*value).value_or(std::vector<std::wstring>{});
  } catch (const winapi::Win32Error&) {
    return {};
  }
}

}  // namespace service
