// The one error policy wherever the system calls into the program (window procedures, and with
// them the timer and the menu's actions; enumeration callbacks; the entry point): an error fails
// the action it came from and nothing else, for the guard must go on. An exception must never
// cross a system frame, which would end the process. The failure goes to the program's error sink
// (winapi/ErrorSink.h) with what was being done, and to a debugger.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

#include "winapi/ErrorSink.h"

namespace forms {

namespace detail {

// Inside a catch block only: says what was caught.
inline void ReportContainedError(const char* doing) noexcept {
  const char* what = "an unknown error";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  OutputDebugStringA("StudyFence: ");
  OutputDebugStringA(doing);
  OutputDebugStringA(" failed: ");
  OutputDebugStringA(what);
  OutputDebugStringA("\n");
  try {
    winapi::ReportError(std::string(doing) + " failed: " + what);
  } catch (...) {
    // No memory for the text: the debugger has heard of it.
  }
}

}  // namespace detail

// Answers what the action answers, or onError when it throws. `doing`: what the action is, for
// the report.
template <typename Action, typename Result>
Result ContainErrors(Action&& action, Result onError, const char* doing = "an action") noexcept {
  try {
    return action();
  } catch (...) {
    detail::ReportContainedError(doing);
    return onError;
  }
}

}  // namespace forms
