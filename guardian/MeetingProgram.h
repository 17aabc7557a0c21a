// Where the meeting program lives, learned from the process of the first meeting window the guard
// finds and remembered in the settings: so that the locked screen can start it again, and so that
// a window with the meeting window's title and child from any other folder is known for a
// look-alike.
#pragma once

#include <optional>
#include <string>

#include "settings/Settings.h"
#include "winapi/SystemApi.h"
#include "winapi/WindowManager.h"

namespace guardian {

class MeetingProgram {
 public:
  MeetingProgram(settings::Settings& settings, winapi::WindowManager& wm, winapi::SystemApi& system)
      : settings_(settings), wm_(wm), system_(system) {}

  // Whether a window that looks like the meeting window is the meeting program's: its process's
  // image lies in the folder of the path remembered. While none is remembered, the first such
  // window is taken, and its path remembered (a path that cannot be read or stored is not, and the
  // next window tries again). With a path remembered, one whose image cannot be read is not.
  // `stillThere`: the window is the one asked about at the last look and has been there since, so
  // its process, and the answer, cannot have changed unless the path remembered did.
  bool Owns(winapi::Hwnd window, bool stillThere = false);
  // A path is remembered and its file is there.
  bool CanStart();
  const std::wstring& Path() const { return settings_.MeetingPath(); }

 private:
  settings::Settings& settings_;
  winapi::WindowManager& wm_;
  winapi::SystemApi& system_;
  // The last answer by folder, asked again only for another window, process or remembered path:
  // every tick asks, and reading a process's image takes three calls into the system (even the
  // process id is one).
  struct Answer {
    winapi::Hwnd window;
    unsigned long process;
    std::wstring folderOf;  // the path remembered when it was given
    bool owns;
  };
  std::optional<Answer> last_;
};

}  // namespace guardian
