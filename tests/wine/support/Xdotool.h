// Real input on the private display: xdotool, a Unix program, sends it through the X server, so
// that it reaches Wine as a keyboard's or a mouse's would.
#pragma once

#include <string>

namespace testbed {

// Starts xdotool with the arguments (its own command syntax, commands may follow one another).
// Wine starts the Unix program but hands back no process handle to wait on, so callers wait for
// the input's effect instead.
bool RunXdotool(const std::wstring& arguments);

}  // namespace testbed
