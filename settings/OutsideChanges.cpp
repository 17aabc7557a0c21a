#include "settings/OutsideChanges.h"

#include "settings/GuardSettings.h"
#include "settings/USysParam.h"

namespace settings {

namespace {

// Changed outside: unlike both what the program holds and what was seen there last.
template <typename Value>
bool ChangedOutside(const Value& stored, const Value& inForce, Value& seen) {
  const bool changed = stored != inForce && stored != seen;
  seen = stored;
  return changed;
}

}  // namespace

OutsideChanges::OutsideChanges(winapi::Registry& registry, const Settings& settings)
    : registry_(registry),
      settings_(settings),
      seenTimetable_(settings.Timetable()),
      seenAccounts_(settings.GuardedAccounts()) {}

std::vector<OutsideChange> OutsideChanges::Check() {
  std::vector<OutsideChange> changes;
  // A value the policy sets is not the store's in force: the store's is then only remembered, so
  // that the policy giving it up later is no change outside either.
  const auto changedOutside = [&](PolicyValue value, const auto& stored, const auto& inForce,
                                  auto& seen) {
    if (!settings_.SetByPolicy(value))
      return ChangedOutside(stored, inForce, seen);
    seen = stored;
    return false;
  };
  if (changedOutside(PolicyValue::Timetable, ReadTimetable(registry_, kProtectedStore),
                     settings_.Timetable(), seenTimetable_))
    changes.push_back(OutsideChange::Timetable);
  if (changedOutside(PolicyValue::GuardedAccounts, ReadGuardedAccounts(registry_, kProtectedStore),
                     settings_.GuardedAccounts(), seenAccounts_))
    changes.push_back(OutsideChange::GuardedAccounts);
  return changes;
}

}  // namespace settings
