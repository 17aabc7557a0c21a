// What a start of the program is for, from its command line: guarding, or the administrator's
// reset of the stored password.
#pragma once

#include <string>
#include <vector>

#include "SharedNames.h"

namespace guardian {

enum class StartMode { Guard, Reset };

// "/reset"; the installer's reset shortcut passes the same.
inline constexpr wchar_t kResetSwitch[] = L"" STUDYFENCE_RESET_SWITCH;

// The arguments without the program's own name. Exactly one, the reset switch in any case, is the
// reset. Anything else guards, as a start without switches does: no switch turns the program into
// anything but the guard or the reset, so none can start it unguarded.
StartMode StartModeOf(const std::vector<std::wstring>& arguments);

}  // namespace guardian
