// What an error carries when it reaches the caller.
#pragma once

#include "winapi/Error.h"

namespace testing_support {

// The Win32 code of the error the operation raised; -1 when nothing was thrown.
template <typename F>
long ErrorCodeOf(F&& operation) {
  try {
    operation();
  } catch (const winapi::Win32Error& e) {
    return e.code();
  }
  return -1;
}

}  // namespace testing_support
