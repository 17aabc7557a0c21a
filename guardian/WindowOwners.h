// Whose a window is, by the program its process runs: this guard's, another copy of this program
// (its reset's message boxes), the meeting program's or a program the parent allowed, or any
// other. The meeting program's own windows (chat, members, sharing bar, dialogs) and the allowed
// programs' may be in front; only the guard's settings decide which, never a window's title.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "winapi/WindowManager.h"

namespace guardian {

enum class Owner {
  ThisProcess,
  ThisProgram,  // the same executable in another process
  Allowed,      // the meeting program's folder, or an allowed program
  Other,        // also a window whose program cannot be read
};

class WindowOwners {
 public:
  WindowOwners(winapi::WindowManager& wm, const settings::Settings& settings,
               unsigned long ownProcess, std::wstring ownPath)
      : wm_(wm), settings_(settings), ownProcess_(ownProcess), ownPath_(std::move(ownPath)) {}

  Owner OwnerOf(winapi::Hwnd window);

 private:
  Owner ByImage(const std::wstring& image) const;

  winapi::WindowManager& wm_;
  const settings::Settings& settings_;
  unsigned long ownProcess_;
  std::wstring ownPath_;
  // The last answer, asked again only for another window or process or other settings: the
  // window in front is asked about on every tick, and a process's image takes three system calls.
  struct Answer {
    winapi::Hwnd window;
    unsigned long process;
    std::wstring meetingPath;
    std::vector<std::wstring> allowed;
    Owner owner;
  };
  std::optional<Answer> last_;
};

}  // namespace guardian
