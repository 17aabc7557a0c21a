// The registry operations the settings store and the autostart registration use, behind an
// interface so that their failure paths can be staged on the host. Every operation answers the
// Win32 error code; the callers decide which failures matter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace winapi {

// Values of the Windows constants the logic passes through; the real implementation checks them
// against <windows.h> at compile time.
constexpr long kErrorSuccess = 0;
constexpr long kErrorFileNotFound = 2;
constexpr long kErrorAccessDenied = 5;
// What the registry answers when a value is not of the type the caller asked for.
constexpr long kErrorUnsupportedType = 1630;
constexpr unsigned long kKeyAllAccess = 0xF003F;
constexpr unsigned long kKeyRead = 0x20019;
constexpr unsigned long kKeyWrite = 0x20006;
constexpr unsigned long kKeyWow64_64Key = 0x0100;
constexpr unsigned long kRegSz = 1;
constexpr unsigned long kRegExpandSz = 2;
constexpr unsigned long kRegDword = 4;
constexpr unsigned long kRegMultiSz = 7;
constexpr unsigned long kRegQword = 11;

enum class Hive { CurrentUser, LocalMachine };

// REG_MULTI_SZ data: UTF-16 units, each string with its null, one more null at the end; empty
// strings left out (see SetMultiStringValue).
inline std::vector<std::uint8_t> MultiStringData(const std::vector<std::wstring>& strings) {
  std::vector<std::uint8_t> data;
  const auto unit = [&](wchar_t c) {
    const auto u = static_cast<char16_t>(c);
    data.push_back(static_cast<std::uint8_t>(u & 0xFF));
    data.push_back(static_cast<std::uint8_t>(u >> 8));
  };
  for (const std::wstring& text : strings) {
    if (text.empty())
      continue;
    for (wchar_t c : text)
      unit(c);
    unit(L'\0');
  }
  unit(L'\0');
  return data;
}

struct RegistryValue {
  unsigned long type = 0;
  std::vector<std::uint8_t> data;
};

// An open key; closed when the object goes.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;

  // kErrorFileNotFound when there is no such value.
  virtual long QueryValue(const std::wstring& name, RegistryValue& value) = 0;
  // Stores the text as REG_SZ, with its terminating null.
  virtual long SetStringValue(const std::wstring& name, const std::wstring& text) = 0;
  virtual long SetDwordValue(const std::wstring& name, std::uint32_t value) = 0;
  virtual long SetQwordValue(const std::wstring& name, std::uint64_t value) = 0;
  // Stores the strings as REG_MULTI_SZ: each with its null, and one more null at the end. An empty
  // string would end the list early, so empty ones are left out.
  virtual long SetMultiStringValue(const std::wstring& name,
                                   const std::vector<std::wstring>& strings) = 0;
  virtual long DeleteValue(const std::wstring& name) = 0;
};

struct OpenedKey {
  long error = kErrorSuccess;
  std::unique_ptr<RegistryKey> key;  // set exactly when error is kErrorSuccess
};

class Registry {
 public:
  virtual ~Registry() = default;

  // Opens the key, creating it when it does not exist. The path is relative to the hive's root
  // and has no leading backslash.
  virtual OpenedKey CreateKey(Hive hive, const std::wstring& path, unsigned long access) = 0;
  // Opens an existing key; kErrorFileNotFound when there is none. Creates nothing.
  virtual OpenedKey OpenKey(Hive hive, const std::wstring& path, unsigned long access) = 0;
  // Opens the key, creating it when it does not exist, and gives it a protected DACL that grants
  // SYSTEM and Administrators full control and nobody else anything, nothing inherited: also when
  // the key existed already, for whoever made it may have left it readable to every user.
  virtual OpenedKey CreateAdminOnlyKey(Hive hive, const std::wstring& path,
                                       unsigned long access) = 0;
};

}  // namespace winapi
