// The timetable and the guarded accounts changed outside the program: what the protected store
// holds, read again, differs from what the settings in force hold (what this program last read or
// saved) and from what the last check saw, so that each change outside is found once. Only an
// administrator can write the store: a change there while the guard runs is a sign of tampering.
// A value the machine policy sets is not looked at: the policy is no change outside.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "winapi/Registry.h"

namespace settings {

enum class OutsideChange { Timetable, GuardedAccounts };

class OutsideChanges {
 public:
  // From the settings in force: call after they were loaded.
  OutsideChanges(winapi::Registry& registry, const Settings& settings);

  // Reads the two values again; the settings in force are left as they are.
  std::vector<OutsideChange> Check();

 private:
  winapi::Registry& registry_;
  const Settings& settings_;
  std::vector<std::wstring> seenTimetable_;
  std::optional<std::vector<std::wstring>> seenAccounts_;
};

}  // namespace settings
