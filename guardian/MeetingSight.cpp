#include "guardian/MeetingSight.h"

namespace guardian {

bool Seen(const winapi::WindowSight& sight) {
  return sight.visible && !sight.cloaked && !sight.faded && !sight.clipped;
}

bool MeetingSight::Check(winapi::WindowManager& wm, winapi::Hwnd meeting) {
  const winapi::WindowSight sight = wm.SightOf(meeting);
  justPutRight_ = false;
  if (Seen(sight)) {
    unseenLastTick_ = false;
    return true;
  }
  // A program that does not answer cannot be trusted to show its window soon: gone at once.
  const bool answered = wm.MakeSeen(meeting, sight);
  justPutRight_ = answered && !unseenLastTick_;
  // One tick for the putting right to take; after that the window counts as gone.
  const bool counts = justPutRight_;
  unseenLastTick_ = true;
  return counts;
}

}  // namespace guardian
