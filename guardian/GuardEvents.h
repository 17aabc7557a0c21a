// What the guard records of its own start and of each answer at the password prompt.
#pragma once

#include <cstdint>
#include <string>

#include "record/Recorder.h"
#include "settings/AttemptLimit.h"
#include "settings/StoredPassword.h"

namespace guardian {

struct GuardStart {
  bool byService = false;     // the service started it (it runs as SYSTEM), not a user
  bool safeModeBoot = false;  // the system started in Safe Mode
  // Another program held the single-instance name, and no running copy answered.
  bool oneCopyNameHeld = false;
  bool storeDamaged = false;  // the stored password is damaged or cannot be read
  bool migrated = false;      // an earlier version's settings were taken over
};

void RecordGuardStart(record::Recorder& recorder, const GuardStart& start);

// "30 秒", "2 分钟": a wait as the record names it.
std::wstring WaitText(std::uint64_t seconds);

// A wrong entry is recorded, and so is the wait it starts (`before` and `after`: the counts
// around the check at `now`). An entry refused unread during a wait is not the child's guess.
void RecordPasswordAnswer(record::Recorder& recorder, settings::UnlockAnswer answer,
                          const settings::Attempts& before, const settings::Attempts& after,
                          std::uint64_t now);

}  // namespace guardian
