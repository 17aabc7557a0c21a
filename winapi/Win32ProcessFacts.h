// What is known of another process from its id: its executable and whether its token is elevated.
// The copies' channel and the service's pipe trust only an elevated process of the program's file.
#pragma once

#include <windows.h>

#include <string>

namespace winapi {

// The process's executable, in full; empty when it cannot be read.
std::wstring ImagePathOf(HANDLE process);
// Whether its token is elevated; false when that cannot be read.
bool IsElevated(HANDLE process);

}  // namespace winapi
