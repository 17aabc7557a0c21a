// The stored password as the program meets it: present in a valid form, absent (a first run), or
// damaged (present but unusable, which locks rather than opens), and how the prompt checks an
// entry against it.
#pragma once

#include <cstdint>
#include <string>

#include "settings/USysParam.h"

namespace settings {

class Settings;

enum class PasswordState {
  NotSet,   // no value: the first run
  Set,      // a text of either stored form
  Damaged,  // a value of another type, of neither form, or one that cannot be read
};

struct StoredPassword {
  PasswordState state = PasswordState::NotSet;
  std::wstring text;  // when Set

  bool operator==(const StoredPassword&) const = default;
};

// The "password" value of the store. Nothing is written.
StoredPassword ReadStoredPassword(winapi::Registry& registry, const StoreKey& store);

enum class UnlockAnswer {
  Unlocked,
  Wrong,    // counted; the prompt closes
  Refused,  // not looked at: the password is damaged, or a wait runs (EntryGate tells which)
};

// What keeps the prompt from taking entries now.
struct EntryGate {
  bool damaged = false;
  std::uint64_t secondsLeft = 0;  // of the wait after too many wrong entries

  bool Open() const { return !damaged && secondsLeft == 0; }
};
EntryGate GateAt(const Settings& settings, std::uint64_t now);

// A wait stored before the clock was set back is shortened to its own length from now, and kept
// so: otherwise it would start afresh at every look.
void BoundWait(Settings& settings, std::uint64_t now);

// Checks the entry at `now` (UTC, FILETIME units). A right entry resets the count of wrong ones,
// and a matching MD5 digest is replaced by the PBKDF2 form (a failed rewrite is not reported: the
// old form still unlocks). A wrong entry is counted and may start a wait. A check that cannot be
// computed unlocks nothing and is not counted.
UnlockAnswer CheckPassword(const std::wstring& entry, Settings& settings, std::uint64_t now);

}  // namespace settings
