// Where the meeting program lives, learned from the process of each meeting window the guard
// finds and remembered in the settings, so that the locked screen can start it again.
#pragma once

#include <string>

#include "settings/Settings.h"
#include "winapi/SystemApi.h"
#include "winapi/WindowManager.h"

namespace guardian {

class MeetingProgram {
 public:
  MeetingProgram(settings::Settings& settings, winapi::WindowManager& wm, winapi::SystemApi& system)
      : settings_(settings), wm_(wm), system_(system) {}

  // A meeting window was found: its program becomes the one remembered, stored only when it
  // differs. A path that cannot be read or stored leaves the one remembered as it was.
  void WindowFound(winapi::Hwnd window);
  // A path is remembered and its file is there.
  bool CanStart();
  const std::wstring& Path() const { return settings_.MeetingPath(); }

 private:
  settings::Settings& settings_;
  winapi::WindowManager& wm_;
  winapi::SystemApi& system_;
};

}  // namespace guardian
