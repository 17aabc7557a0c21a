// Whose a window is, by the program its process runs: this guard's, another copy of this program
// (its reset's message boxes), the meeting program's or a program the parent allowed, or any
// other; and whether that program is one of Windows' own. The meeting program's own windows
// (chat, members, sharing bar, dialogs) and the allowed programs' may be in front; only the
// guard's settings decide which, never a window's title or class, which any program can copy.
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

struct Programs {
  unsigned long ownProcess = 0;
  std::wstring ownPath;
  std::wstring windowsFolder;  // where only administrators can put a program
};

class WindowOwners {
 public:
  WindowOwners(winapi::WindowManager& wm, const settings::Settings& settings, Programs programs)
      : wm_(wm), settings_(settings), programs_(std::move(programs)) {}

  Owner OwnerOf(winapi::Hwnd window);
  // The window's program lies in the Windows folder: the shell's and the input methods' windows
  // are recognised by their class only together with this.
  bool IsWindowsProgram(winapi::Hwnd window);
  // The file name of the window's program ("notepad.exe"), for the record; empty when unknown.
  std::wstring ProgramNameOf(winapi::Hwnd window);

 private:
  struct Answer {
    winapi::Hwnd window;
    unsigned long process;
    std::wstring meetingPath;
    std::vector<std::wstring> allowed;
    std::wstring image;
    Owner owner;
    bool windowsProgram;
  };
  const Answer& AnswerFor(winapi::Hwnd window, unsigned long process);

  winapi::WindowManager& wm_;
  const settings::Settings& settings_;
  Programs programs_;
  // The last answer, asked again only for another window or process or other settings: the
  // window in front is asked about on every tick, and a process's image takes three system calls.
  std::optional<Answer> last_;
};

}  // namespace guardian
