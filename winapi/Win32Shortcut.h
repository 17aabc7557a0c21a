// Start-menu shortcuts for every account of the PC, as an installer makes and removes them.
#pragma once

#include <string>

namespace winapi {

// The all-users Programs folder of the Start menu; empty when the system does not say.
std::wstring CommonProgramsFolder();

// Writes the shortcut file (replacing one of that name). COM must be initialised. An HRESULT.
long CreateShortcut(const std::wstring& shortcutPath, const std::wstring& target,
                    const std::wstring& arguments, const std::wstring& workingFolder);

}  // namespace winapi
