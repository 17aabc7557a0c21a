// Which folder a program lives in, and whether another program's file lies there: how the guard
// tells the meeting program's own windows from look-alikes that any program can make.
#pragma once

#include <string>

namespace guardian {

// The path up to its last backslash or slash; empty when it names no folder.
std::wstring FolderOf(const std::wstring& path);

// Whether the file lies in the folder or below it, compared as Windows compares paths (without
// regard to case, either slash). A folder whose name only begins with the other's is not in it.
bool LiesIn(const std::wstring& path, const std::wstring& folder);

// Whether both name the same file, compared as Windows compares paths.
bool SamePath(const std::wstring& a, const std::wstring& b);

}  // namespace guardian
