// What a start of the program is for, from its command line: guarding, the administrator's reset
// of the stored password, or the system service that starts the guard in every guarded session.
#pragma once

#include <string>
#include <vector>

#include "SharedNames.h"

namespace guardian {

enum class StartMode { Guard, Reset, Service };

// "/reset"; the installer's reset shortcut passes the same.
inline constexpr wchar_t kResetSwitch[] = L"" STUDYFENCE_RESET_SWITCH;
// "/service": the service manager starts the installed service so. Started any other way, it
// guards (app/main.cpp), so this switch cannot start the program unguarded either.
inline constexpr wchar_t kServiceSwitch[] = L"" STUDYFENCE_SERVICE_SWITCH;

// The arguments without the program's own name. Exactly one, the reset or the service switch in
// any case, is the reset or the service. Anything else guards, as a start without switches does: no
// switch turns the program into anything but the guard or the reset, so none can start it
// unguarded.
StartMode StartModeOf(const std::vector<std::wstring>& arguments);

}  // namespace guardian
