#include "guardian/ScreenCovers.h"

namespace guardian {

ScreenCovers::ScreenCovers()
    : font_(CreateFontW(kCoverFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, kCoverFontFace)) {}

bool ScreenCovers::Place(const winapi::MonitorList& rects, bool raise) {
  const size_t wanted = static_cast<size_t>(rects.size());
  if (covers_.size() > wanted)
    covers_.resize(wanted);
  bool raised = raise && !covers_.empty();
  for (size_t i = 0; i < wanted; ++i) {
    const winapi::Rect& r = rects[static_cast<int>(i)];
    const RECT bounds{r.left, r.top, r.right, r.bottom};
    if (i == covers_.size()) {
      covers_.push_back(std::make_unique<forms::TCover>(kCoverText, font_.get()));
      covers_.back()->Place(bounds, /*raise=*/true);
      raised = true;
      continue;
    }
    covers_[i]->Place(bounds, raise);
  }
  return raised;
}

}  // namespace guardian
