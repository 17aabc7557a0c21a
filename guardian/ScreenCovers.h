// The cover windows over the monitors the guard does not keep the meeting window on; owned by the
// controller, so that none outlives the program.
#pragma once

#include <memory>
#include <vector>

#include "guardian/Covers.h"
#include "winapi/Win32Handles.h"
#include "winapi/forms/Cover.h"

namespace guardian {

inline constexpr wchar_t kCoverText[] = L"上课中，此屏幕已锁定";
inline constexpr wchar_t kCoverFontFace[] = L"Tahoma";  // the program's font
inline constexpr int kCoverFontHeight = -32;

class ScreenCovers final : public Covers {
 public:
  ScreenCovers();

  bool Place(const winapi::MonitorList& rects, bool raise, winapi::Hwnd mayStayAbove) override;

 private:
  winapi::UniqueHfont font_;
  // Made and destroyed only when the number of covers changes, not on every tick.
  std::vector<std::unique_ptr<forms::TCover>> covers_;
};

}  // namespace guardian
