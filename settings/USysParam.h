// The settings unit: the password digest, the registry settings store with its in-memory copy, and
// the autostart registration.
#pragma once

#include <cstdint>
#include <string>

#include "winapi/Registry.h"
#include "winapi/SystemApi.h"
#include "winapi/TaskScheduler.h"

namespace settings {

// Relative to the hive's root: the registry refuses a sub-key path with a leading backslash.
inline constexpr wchar_t kSettingsKey[] = L"Software\\StudyFence";
inline constexpr wchar_t kPasswordValue[] = L"password";
inline constexpr wchar_t kLockWithoutMeetingValue[] = L"lockWithoutMeeting";
inline constexpr wchar_t kMeetingPathValue[] = L"meetingPath";

// The Run key that 32-bit programs see, named for each kind of system; opened in the 64-bit view,
// where the explicit "Wow6432Node" path reaches it on 64-bit Windows.
inline constexpr wchar_t kRunKey64[] =
    L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunKey32[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kAutoRunValue[] = L"StudyFence";
inline constexpr unsigned long kAutoRunAccess = winapi::kKeyWrite | winapi::kKeyWow64_64Key;

// The stored password text held in memory, in either form (settings/PasswordHash.h); empty means
// no password is set.
inline std::wstring sysPassword;
// Whether the screens are locked while no meeting window exists: loaded at start-up, replaced by a
// successful save (settings/GuardSettings.h).
inline bool sysLockWithoutMeeting = true;

// 32 upper-case hex characters: MD5 of the text converted with code page 20127.
std::wstring MD5Hex(const std::wstring& text);

// Answers empty when the key cannot be opened or the value is missing or empty; throws
// winapi::Win32Error when the value cannot be read as a string.
std::wstring ReadParam(winapi::Registry& registry, const std::wstring& name);
// Throws winapi::Win32Error when the key cannot be opened or the value cannot be written.
void WriteParam(winapi::Registry& registry, const std::wstring& name, const std::wstring& value);

// Answers `missing` when the key cannot be opened or the value is missing; throws
// winapi::Win32Error when the value cannot be read as a REG_DWORD.
std::uint32_t ReadDwordParam(winapi::Registry& registry, const std::wstring& name,
                             std::uint32_t missing);
// Throws winapi::Win32Error when the key cannot be opened or the value cannot be written.
void WriteDwordParam(winapi::Registry& registry, const std::wstring& name, std::uint32_t value);

bool IsWin64(winapi::SystemApi& system);
// Enabling registers the logon task (settings/LogonTask.h) and stores the executable's full path
// in double quotes in the Run value; it throws winapi::Win32Error when either fails, and then has
// stored neither. Disabling removes both and fails silently.
void SetAutoRun(winapi::Registry& registry, winapi::SystemApi& system, winapi::TaskScheduler& tasks,
                bool enable);

}  // namespace settings
