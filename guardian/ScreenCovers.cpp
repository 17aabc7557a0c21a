#include "guardian/ScreenCovers.h"

namespace guardian {

ScreenCovers::ScreenCovers()
    : font_(CreateFontW(kCoverFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, kCoverFontFace)) {}

bool ScreenCovers::Place(const winapi::MonitorList& rects, bool raise, winapi::Hwnd mayStayAbove) {
  const size_t wanted = static_cast<size_t>(rects.size());
  if (covers_.size() > wanted)
    covers_.resize(wanted);
  bool raised = false;
  for (size_t i = 0; i < wanted; ++i) {
    const winapi::Rect& r = rects[static_cast<int>(i)];
    const RECT bounds{r.left, r.top, r.right, r.bottom};
    if (i == covers_.size())
      covers_.push_back(std::make_unique<forms::TCover>(kCoverText, font_.get()));
    // A new cover is not shown yet and goes to the top; so does one that something got above.
    const bool toTop = raise || !covers_[i]->Visible();
    raised |= covers_[i]->Place(bounds, toTop, mayStayAbove);
  }
  return raised;
}

}  // namespace guardian
