#include "guardian/ScreenCovers.h"

#include "guardian/CoverTexts.h"

namespace guardian {

namespace {

winapi::UniqueHfont CoverFont(int height) {
  return winapi::UniqueHfont(CreateFontW(
      height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, kCoverFontFace));
}

}  // namespace

ScreenCovers::ScreenCovers()
    : lineFont_(CoverFont(kCoverFontHeight)), buttonFont_(CoverFont(kCoverButtonFontHeight)) {}

bool ScreenCovers::Place(const winapi::MonitorList& rects, const CoverNotice& notice, bool raise,
                         AboveCovers mayStayAbove) {
  const size_t wanted = static_cast<size_t>(rects.size());
  if (covers_.size() > wanted)
    covers_.resize(wanted);
  bool raised = false;
  for (size_t i = 0; i < wanted; ++i) {
    const winapi::Rect& r = rects[static_cast<int>(i)];
    const RECT bounds{r.left, r.top, r.right, r.bottom};
    if (i == covers_.size()) {
      covers_.push_back(std::make_unique<forms::TCover>(lineFont_.get(), buttonFont_.get()));
      // Read when pressed, so that the handler may be set after the covers exist.
      covers_.back()->OnButtonClick = [this] {
        if (OnButtonClick)
          OnButtonClick();
      };
    }
    const CoverNotice shown = i == 0 ? notice : CoverNotice{};
    covers_[i]->Show(shown.line != nullptr ? shown.line : kCoverText,
                     shown.button != nullptr ? shown.button : L"", shown.buttonEnabled);
    // A new cover is not shown yet and goes to the top; so does one that something got above.
    const bool toTop = raise || !covers_[i]->Visible();
    raised |= covers_[i]->Place(bounds, toTop, mayStayAbove.window, mayStayAbove.onTop);
  }
  return raised;
}

std::vector<winapi::Hwnd> ScreenCovers::Windows() const {
  std::vector<winapi::Hwnd> windows;
  for (const auto& cover : covers_)
    windows.push_back(cover->Handle());
  return windows;
}

bool ScreenCovers::IsCover(winapi::Hwnd window) const {
  for (const auto& cover : covers_) {
    if (cover->Handle() == window)
      return true;
  }
  return false;
}

winapi::Hwnd ScreenCovers::FirstCover() const {
  return covers_.empty() ? nullptr : covers_.front()->Handle();
}

}  // namespace guardian
