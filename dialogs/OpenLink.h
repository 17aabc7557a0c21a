// Opening a link from a program that runs elevated, without handing the elevation on to the
// browser (and through its file dialogs, to anything the child picks).
#pragma once

#include "winapi/Handle.h"
#include "winapi/Shell.h"

namespace dialogs {

// Opens the URL in the default browser with the desktop user's rights; true when it was handed on.
//   Full      the desktop shell only: this process's ShellExecute would start the browser elevated.
//   Unknown   as Full: the token may be elevated, so never open from this process.
//   Default   ShellExecute: no split token, so the desktop user has these rights anyway (UAC off,
//             or an account that is not elevated at all).
//   Limited   ShellExecute: this process is not elevated.
bool OpenLink(winapi::Shell& shell, winapi::Hwnd owner, const wchar_t* url);

}  // namespace dialogs
