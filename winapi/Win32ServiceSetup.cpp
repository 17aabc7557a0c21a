/*
 * Changes an already registered service in three separate calls on one handle, so a failure part
 * way leaves the earlier settings changed.
 */
#include "winapi/Win32ServiceSetup.h"

#include "winapi/Win32Handles.h"

namespace winapi {

unsigned long ConfigureInstalledService(const std::wstring& name, const ServiceSetup& setup) {
  UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager)
    return GetLastError();
  UniqueScHandle service(
      OpenServiceW(manager.get(), name.c_str(), SERVICE_CHANGE_CONFIG | SERVICE_START));
  // The return value is read before the handles close, so closing them cannot overwrite the error.
  if (!service)
    return GetLastError();
  // The nulls keep the account, load group and dependencies as they are.
  if (!ChangeServiceConfigW(service.get(), SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                            setup.command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                            setup.displayName.c_str())) {
    return GetLastError();
  }
  // A copy, since the structure takes a non-const pointer and setup is const.
  std::wstring description = setup.description;
  SERVICE_DESCRIPTIONW describe{description.data()};
  if (!ChangeServiceConfig2W(service.get(), SERVICE_CONFIG_DESCRIPTION, &describe))
    return GetLastError();
  SC_ACTION restart{SC_ACTION_RESTART, setup.restartDelayMs};
  SERVICE_FAILURE_ACTIONSW failures{};
  failures.dwResetPeriod = setup.failureResetSeconds;
  // One entry is enough: failures beyond the last entry repeat it, so a third crash also restarts.
  failures.cActions = 1;
  failures.lpsaActions = &restart;
  // Setting a restart action needs SERVICE_START on the handle.
  if (!ChangeServiceConfig2W(service.get(), SERVICE_CONFIG_FAILURE_ACTIONS, &failures))
    return GetLastError();
  return ERROR_SUCCESS;
}

}  // namespace winapi
