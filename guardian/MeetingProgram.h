// Where the meeting program lives, learned from the process of each meeting window the guard
// finds and remembered in the settings, so that the locked screen can start it again.
#pragma once

#include <string>

#include "winapi/Registry.h"
#include "winapi/SystemApi.h"
#include "winapi/WindowManager.h"

namespace guardian {

class MeetingProgram {
 public:
  MeetingProgram(winapi::Registry& registry, winapi::WindowManager& wm, winapi::SystemApi& system)
      : registry_(registry), wm_(wm), system_(system) {}

  // The path remembered from an earlier run.
  void Load();
  // A meeting window was found: its program becomes the one remembered, stored only when it
  // differs. A path that cannot be read or stored leaves the one remembered as it was.
  void WindowFound(winapi::Hwnd window);
  // A path is remembered and its file is there.
  bool CanStart();
  const std::wstring& Path() const { return path_; }

 private:
  winapi::Registry& registry_;
  winapi::WindowManager& wm_;
  winapi::SystemApi& system_;
  std::wstring path_;
};

}  // namespace guardian
