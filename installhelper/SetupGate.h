// Whether an install, update or uninstall must wait: asked as the NSIS installer asks it, of the
// running copies in this session and of the system service about every session. Either one that
// answers means the lock is on, and changing its files would switch it off without the password.
#pragma once

#include "winapi/CopyChannel.h"
#include "winapi/ServiceChannel.h"

namespace installhelper {

// A trusted copy answered, or the service answered that a session is guarded. No answer (no
// copy, no service, no reply in time) lets the set-up go ahead.
bool LockIsOn(winapi::CopyChannel& copies, winapi::ServiceChannel& service);

}  // namespace installhelper
