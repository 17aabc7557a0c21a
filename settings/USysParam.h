// The settings unit: the password digest, the settings store's reads and writes, and the
// autostart registration.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/StoreNames.h"
#include "winapi/Registry.h"
#include "winapi/SystemApi.h"
#include "winapi/TaskScheduler.h"

namespace settings {

// Where a read looks: the protected store, or the per-user key of earlier versions.
struct StoreKey {
  winapi::Hive hive;
  const wchar_t* path;
  unsigned long view;
};
inline constexpr StoreKey kProtectedStore{winapi::Hive::LocalMachine, kProtectedKey,
                                          kProtectedView};
inline constexpr StoreKey kPerUserStore{winapi::Hive::CurrentUser, kPerUserKey, 0};

// The Run key that 32-bit programs see, named for each kind of system; opened in the 64-bit view,
// where the explicit "Wow6432Node" path reaches it on 64-bit Windows.
inline constexpr wchar_t kRunKey64[] = L"" STUDYFENCE_RUN_KEY_WOW64;
inline constexpr wchar_t kRunKey32[] = L"" STUDYFENCE_RUN_KEY;
inline constexpr wchar_t kAutoRunValue[] = L"" STUDYFENCE_AUTORUN_VALUE;
inline constexpr unsigned long kAutoRunAccess = winapi::kKeyWrite | winapi::kKeyWow64_64Key;

// 32 upper-case hex characters: MD5 of the text converted with code page 20127.
std::wstring MD5Hex(const std::wstring& text);

// The value as stored; nothing when the key or the value is missing. Opens nothing for writing
// and creates nothing. Throws winapi::Win32Error when the key cannot be opened (for instance
// refused) or the value cannot be read.
std::optional<winapi::RegistryValue> QueryParam(winapi::Registry& registry, const StoreKey& store,
                                                const std::wstring& name);

// The text of a REG_SZ or REG_EXPAND_SZ value, up to its first null; nothing for another type.
std::optional<std::wstring> StringOf(const winapi::RegistryValue& value);
std::optional<std::uint32_t> DwordOf(const winapi::RegistryValue& value);
std::optional<std::uint64_t> QwordOf(const winapi::RegistryValue& value);
// The strings of a REG_MULTI_SZ value, up to the empty one that ends the list (a last string
// without its null is taken as it is); nothing for another type.
std::optional<std::vector<std::wstring>> MultiStringOf(const winapi::RegistryValue& value);

// Empty when the value is missing or zero bytes long; throws winapi::Win32Error when it cannot be
// read, or not as a string.
std::wstring ReadParam(winapi::Registry& registry, const StoreKey& store, const std::wstring& name);
// `missing` when the value is missing; throws winapi::Win32Error when it cannot be read, or not as
// a REG_DWORD.
std::uint32_t ReadDwordParam(winapi::Registry& registry, const StoreKey& store,
                             const std::wstring& name, std::uint32_t missing);

// Writes go to the protected store only, which each write creates with (or brings back to) its
// administrators-only DACL. Each throws winapi::Win32Error when the key cannot be opened or the
// value cannot be written.
void WriteParam(winapi::Registry& registry, const std::wstring& name, const std::wstring& value);
void WriteDwordParam(winapi::Registry& registry, const std::wstring& name, std::uint32_t value);
void WriteQwordParam(winapi::Registry& registry, const std::wstring& name, std::uint64_t value);
void WriteMultiParam(winapi::Registry& registry, const std::wstring& name,
                     const std::vector<std::wstring>& strings);
// A value that is not there is deleted already.
void DeleteParam(winapi::Registry& registry, const std::wstring& name);
// Creates the protected store, or gives the one there its DACL; throws as the writes do.
void SecureProtectedStore(winapi::Registry& registry);

bool IsWin64(winapi::SystemApi& system);
// Enabling registers the logon task (settings/LogonTask.h) and stores the executable's full path
// in double quotes in the Run value; it throws winapi::Win32Error when either fails, and then has
// stored neither. Disabling removes both and fails silently.
void SetAutoRun(winapi::Registry& registry, winapi::SystemApi& system, winapi::TaskScheduler& tasks,
                bool enable);
// Whether the Run value is there now; a key or value that cannot be read counts as not.
bool IsAutoRunRegistered(winapi::Registry& registry, winapi::SystemApi& system);

}  // namespace settings
