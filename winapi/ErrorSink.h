// The one place where contained failures go: what the error boundary catches and what is ignored
// on purpose. The program sets a sink at start (the guard's record); without one a failure is
// reported to nobody, which is what a failure inside the sink itself must come to as well.
#pragma once

#include <atomic>
#include <exception>
#include <string>
#include <string_view>

namespace winapi {

class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  // `what`: what was being done and what failed, UTF-8. From any thread; must not throw.
  virtual void Report(std::string_view what) noexcept = 0;
};

namespace detail {
inline std::atomic<ErrorSink*> errorSink{nullptr};
}  // namespace detail

// Sets the process's sink for its life, and takes it away again before it goes.
class ErrorSinkScope {
 public:
  explicit ErrorSinkScope(ErrorSink& sink) { detail::errorSink.store(&sink); }
  ~ErrorSinkScope() { detail::errorSink.store(nullptr); }
  ErrorSinkScope(const ErrorSinkScope&) = delete;
  ErrorSinkScope& operator=(const ErrorSinkScope&) = delete;
};

inline void ReportError(std::string_view what) noexcept {
  if (ErrorSink* sink = detail::errorSink.load())
    sink->Report(what);
}

// A failure the design ignores, and the caller goes on: `doing` says what was being done.
inline void IgnoredOnPurpose(std::string_view doing, const std::exception& error) noexcept {
  try {
    std::string what(doing);
    what += ": ";
    what += error.what();
    ReportError(what);
  } catch (...) {
    // No memory for the text: the failure goes unreported, and the caller still goes on.
  }
}

}  // namespace winapi
