#include "guardian/GuardEvents.h"

#include "guardian/RecordTexts.h"

namespace guardian {

using record::Kind;

void RecordGuardStart(record::Recorder& recorder, const GuardStart& start) {
  recorder.Note(Kind::GuardStarted, start.byService ? kStartedByService : kStartedByHand);
  if (start.safeModeBoot)
    recorder.Note(Kind::SafeModeBoot);
  if (start.oneCopyNameHeld)
    recorder.Note(Kind::Tampering, kOneCopyNameHeld);
  if (start.storeDamaged)
    recorder.Note(Kind::Tampering, kStoreDamaged);
  if (start.migrated)
    recorder.Note(Kind::Migrated);
}

std::wstring WaitText(std::uint64_t seconds) {
  if (seconds >= 60 && seconds % 60 == 0)
    return std::to_wstring(seconds / 60) + L" 分钟";
  return std::to_wstring(seconds) + L" 秒";
}

void RecordPasswordAnswer(record::Recorder& recorder, settings::UnlockAnswer answer,
                          const settings::Attempts& before, const settings::Attempts& after,
                          std::uint64_t now) {
  if (answer != settings::UnlockAnswer::Wrong)
    return;
  recorder.Note(Kind::WrongPassword);
  if (after.retryAfter > now && after.retryAfter != before.retryAfter) {
    const std::uint64_t seconds = settings::SecondsLeft(after, now);
    recorder.Note(Kind::PasswordWait, WaitText(seconds));
  }
}

}  // namespace guardian
