// The one error type of the program: a failed Windows call that the caller must hear of, with the
// Win32 error code and what was being done.
#pragma once

#include <stdexcept>
#include <string>

namespace winapi {

class Win32Error : public std::runtime_error {
 public:
  Win32Error(long code, const std::string& action)
      : std::runtime_error(action + " failed (error " + std::to_string(code) + ")"),
        code_(code),
        action_(action) {}

  long code() const { return code_; }
  const std::string& action() const { return action_; }

 private:
  long code_;
  std::string action_;
};

}  // namespace winapi
