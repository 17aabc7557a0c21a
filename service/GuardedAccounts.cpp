#include "service/GuardedAccounts.h"

#include "settings/StoreNames.h"
#include "settings/USysParam.h"
#include "winapi/Error.h"

namespace service {

std::vector<std::wstring> ReadGuardedAccounts(winapi::Registry& registry) {
  try {
    if (!settings::QueryParam(registry, settings::kProtectedStore, settings::kPasswordValue))
      return {};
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
