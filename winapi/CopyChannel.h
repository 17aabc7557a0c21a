// The channel between copies of the program: the running copy answers on a message-only window of
// its own class (winapi/forms/RunningCopyWindow.h); a starting copy, the reset and the installer
// find such windows and ask. Behind an interface so that what is decided from the answers is
// tested on the host. The names come from CMakeLists.txt, which gives the installer the same ones.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "SharedNames.h"

namespace winapi {

inline constexpr wchar_t kCopyWindowClass[] = L"" STUDYFENCE_COPY_WINDOW_CLASS;
inline constexpr wchar_t kCopyMessageName[] = L"" STUDYFENCE_COPY_MESSAGE;

// The registered message's wParam.
enum class CopyRequest : unsigned {
  // Is a copy running? Answered by the running copy whatever it is doing.
  Query = STUDYFENCE_COPY_QUERY,
  // Release the meeting window and end, as the tray's exit does after the password.
  EndGuarding = STUDYFENCE_COPY_END_GUARDING,
};

// What a running copy answers to a request it takes. Any other result (0, from a window that does
// not know the message) is no answer.
inline constexpr std::intptr_t kCopyAnswer = STUDYFENCE_COPY_ANSWER;
// The longest the one who asks waits for an answer: a hung or slow copy must not freeze it.
inline constexpr std::chrono::milliseconds kCopyAnswerTimeout{STUDYFENCE_COPY_ANSWER_TIMEOUT_MS};

// One window of the running copies' class, and what is known of the process that made it.
struct CopyWindow {
  // The channel's own reference to the window and its process, valid until the next FindWindows.
  std::size_t id = 0;
  // The process's executable, in full; empty when it cannot be read.
  std::wstring imagePath;
  // Whether its token is elevated; false when that cannot be read.
  bool elevated = false;
};

class CopyChannel {
 public:
  virtual ~CopyChannel() = default;

  // Every window of the class but this process's own, each with its process's facts.
  virtual std::vector<CopyWindow> FindWindows() = 0;
  // Sends the request and waits for the answer at most kCopyAnswerTimeout; true when the window
  // answered kCopyAnswer in time.
  virtual bool Ask(const CopyWindow& window, CopyRequest request) = 0;
  // Whether the window's process has ended within the timeout.
  virtual bool WaitForExit(const CopyWindow& window, std::chrono::milliseconds timeout) = 0;
};

}  // namespace winapi
