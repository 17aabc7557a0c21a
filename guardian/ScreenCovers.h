// The cover windows over the monitors the guard does not keep the meeting window on, or over every
// monitor while it locks the screens; owned by the controller, so that none outlives the program.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "guardian/Covers.h"
#include "winapi/Win32Handles.h"
#include "winapi/forms/Cover.h"

namespace guardian {

inline constexpr wchar_t kCoverFontFace[] = L"Tahoma";  // the program's font
inline constexpr int kCoverFontHeight = -32;
inline constexpr int kCoverButtonFontHeight = -16;

class ScreenCovers final : public Covers {
 public:
  ScreenCovers();

  bool Place(const winapi::MonitorList& rects, const CoverNotice& notice, bool raise,
             AboveCovers mayStayAbove) override;
  std::vector<winapi::Hwnd> Windows() const override;
  bool IsCover(winapi::Hwnd window) const override;
  winapi::Hwnd FirstCover() const override;

  // The button that a notice may show was pressed.
  std::function<void()> OnButtonClick;

 private:
  winapi::UniqueHfont lineFont_;
  winapi::UniqueHfont buttonFont_;
  // Made and destroyed only when the number of covers changes, not on every tick.
  std::vector<std::unique_ptr<forms::TCover>> covers_;
};

}  // namespace guardian
