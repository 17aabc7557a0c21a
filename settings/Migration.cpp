#include "settings/Migration.h"

#include "settings/GuardSettings.h"
#include "settings/StoredPassword.h"
#include "winapi/Error.h"

namespace settings {

namespace {
constexpr std::uint32_t kMigrated = 1;
}  // namespace

bool MigrationDue(winapi::Registry& registry) {
  try {
    return !QueryParam(registry, kProtectedStore, kPasswordValue) &&
           !QueryParam(registry, kProtectedStore, kMigratedValue);
  } catch (const winapi::Win32Error&) {
    // A store that cannot be read is damaged: nothing from the child's hive may stand in for it.
    return false;
  }
}

bool MigratePerUserSettings(winapi::Registry& registry) {
  // What earlier versions made of a value that cannot be read holds here too: a junk password is
  // no password, a lock setting that is not a number locks.
  const StoredPassword password = ReadStoredPassword(registry, kPerUserStore);
  const bool takeOver = password.state == PasswordState::Set;
  if (takeOver) {
    WriteDwordParam(registry, kLockWithoutMeetingValue,
                    ReadLockWithoutMeeting(registry, kPerUserStore) ? 1 : 0);
    const std::wstring meetingPath = ReadMeetingPath(registry, kPerUserStore);
    if (!meetingPath.empty())
      WriteParam(registry, kMeetingPathValue, meetingPath);
    WriteParam(registry, kPasswordValue, password.text);
  }
  WriteDwordParam(registry, kMigratedValue, kMigrated);
  return takeOver;
}

}  // namespace settings
