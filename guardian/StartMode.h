// What a start of the program is for, from its command line: guarding, the administrator's reset
// of the stored password, the system service that starts the guard in every guarded session, the
// administrator's making of a password's stored form, or an installer's storing of one.
#pragma once

#include <string>
#include <vector>

#include "SharedNames.h"

namespace guardian {

enum class StartMode { Guard, Reset, Service, Hash, StorePassword };

// "/reset"; the installer's reset shortcut passes the same.
inline constexpr wchar_t kResetSwitch[] = L"" STUDYFENCE_RESET_SWITCH;
// "/service": the service manager starts the installed service so. Started any other way, it
// guards (app/main.cpp), so this switch cannot start the program unguarded either.
inline constexpr wchar_t kServiceSwitch[] = L"" STUDYFENCE_SERVICE_SWITCH;

// "/hash": the dialog that turns a password typed twice into its stored form, for a deployment.
// Never with the password on the command line, where other users could read it.
inline constexpr wchar_t kHashSwitch[] = L"/hash";
// "/storepassword <stored form>": what the installers run to preset the password.
inline constexpr wchar_t kStorePasswordSwitch[] = L"" STUDYFENCE_STORE_PASSWORD_SWITCH;

// The arguments without the program's own name. Exactly one, the reset, the service or the hash
// switch in any case, is the reset, the service or the hash dialog; the store switch followed by
// exactly one argument, the stored form, stores it. Anything else guards, as a start without
// switches does. The hash dialog and the store end no guard, and the reset asks first and needs an
// administrator, as they all do: no switch leaves the PC unguarded.
StartMode StartModeOf(const std::vector<std::wstring>& arguments);

}  // namespace guardian
