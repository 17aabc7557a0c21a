// The clipboard, for a text the user copies with a button.
#pragma once

#include <windows.h>

#include <string>

namespace winapi {

// Replaces the clipboard's contents with the text (CF_UNICODETEXT). Answers ERROR_SUCCESS or the
// error of the step that failed (another program may hold the clipboard open).
long CopyTextToClipboard(HWND owner, const std::wstring& text);

}  // namespace winapi
