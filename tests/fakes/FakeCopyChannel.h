// Windows of the running copies' class as the tests set them up: each with its process's facts,
// whether it answers, and whether its process ends when asked to; and a log of what was asked.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "winapi/CopyChannel.h"

namespace fakes {

class FakeCopyChannel final : public winapi::CopyChannel {
 public:
  struct Window {
    std::wstring imagePath;
    bool elevated = false;
    bool answers = false;  // within the time limit
    bool exits = false;    // its process ends once it answered "end guarding"
  };
  struct Asked {
    std::size_t window;
    winapi::CopyRequest request;
    bool operator==(const Asked&) const = default;
  };

  std::vector<Window> windows;
  std::vector<Asked> asked;
  std::vector<std::size_t> waitedFor;

  std::vector<winapi::CopyWindow> FindWindows() override {
    std::vector<winapi::CopyWindow> found;
    for (std::size_t i = 0; i < windows.size(); ++i)
      found.push_back({i, windows[i].imagePath, windows[i].elevated});
    return found;
  }

  bool Ask(const winapi::CopyWindow& window, winapi::CopyRequest request) override {
    asked.push_back({window.id, request});
    return windows.at(window.id).answers;
  }

  bool WaitForExit(const winapi::CopyWindow& window, std::chrono::milliseconds) override {
    waitedFor.push_back(window.id);
    const Window& w = windows.at(window.id);
    const bool toldToEnd =
        std::find(asked.begin(), asked.end(), Asked{window.id, winapi::CopyRequest::EndGuarding}) !=
        asked.end();
    return w.exits && w.answers && toldToEnd;
  }
};

}  // namespace fakes
