// The one error policy wherever the system calls into the program (window procedures, and with
// them the timer and the menu's actions; enumeration callbacks; the entry point): an error fails
// the action it came from and nothing else, for the guard must go on. An exception must never
// cross a system frame, which would end the process. Only a debugger hears of it.
#pragma once

#include <windows.h>

#include <exception>

namespace forms {

namespace detail {

// Inside a catch block only: says what was caught.
inline void ReportContainedError() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    OutputDebugStringA("StudyFence: an action failed: ");
    OutputDebugStringA(e.what());
    OutputDebugStringA("\n");
  } catch (...) {
    OutputDebugStringA("StudyFence: an action failed\n");
  }
}

}  // namespace detail

// Answers what the action answers, or onError when it throws.
template <typename Action, typename Result>
Result ContainErrors(Action&& action, Result onError) noexcept {
  try {
    return action();
  } catch (...) {
    detail::ReportContainedError();
    return onError;
  }
}

}  // namespace forms
