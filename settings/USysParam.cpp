#include "settings/USysParam.h"

#include <cstring>

#include "settings/LogonTask.h"
#include "winapi/Digest.h"
#include "winapi/Error.h"

namespace settings {

static_assert(kAutoRunAccess == 0x20106);

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr wchar_t kKernel32[] = L"KERNEL32.DLL";

// For error texts only: the names used here are ASCII.
std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text)
    narrow += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  return narrow;
}

// Registry strings are UTF-16; the text ends at the first null, or with the data.
std::wstring StringFromRegistryData(const std::vector<std::uint8_t>& data) {
  std::wstring text;
  for (std::size_t i = 0; i + sizeof(char16_t) <= data.size(); i += sizeof(char16_t)) {
    char16_t unit;
    std::memcpy(&unit, &data[i], sizeof unit);
    if (unit == u'\0')
      break;
    text += static_cast<wchar_t>(unit);
  }
  return text;
}

}  // namespace

std::wstring MD5Hex(const std::wstring& text) {
  const winapi::Md5Digest digest = winapi::Md5(winapi::ToCodePage20127(text));
  std::wstring hex;
  for (std::uint8_t byte : digest) {
    hex += static_cast<wchar_t>(kHexDigits[byte >> 4]);
    hex += static_cast<wchar_t>(kHexDigits[byte & 0x0F]);
  }
  return hex;
}

namespace {

constexpr unsigned long kProtectedWriteAccess =
    winapi::kKeyRead | winapi::kKeyWrite | kProtectedView;

std::string KeyName(const StoreKey& store) {
  return (store.hive == winapi::Hive::LocalMachine ? "HKEY_LOCAL_MACHINE\\"
                                                   : "HKEY_CURRENT_USER\\") +
         Narrow(store.path);
}

// Raised rather than ignored: the caller would otherwise report a setting saved that is not.
std::unique_ptr<winapi::RegistryKey> OpenProtectedForWriting(winapi::Registry& registry) {
  winapi::OpenedKey opened =
      registry.CreateAdminOnlyKey(winapi::Hive::LocalMachine, kProtectedKey, kProtectedWriteAccess);
  if (!opened.key)
    throw winapi::Win32Error(opened.error, "opening " + KeyName(kProtectedStore));
  return std::move(opened.key);
}

// Writes to the protected store through `write`; throws winapi::Win32Error when the key cannot be
// opened or the write fails.
template <typename Write>
void Store(winapi::Registry& registry, const std::wstring& name, Write write) {
  const long error = write(*OpenProtectedForWriting(registry));
  if (error != winapi::kErrorSuccess)
    throw winapi::Win32Error(error, "writing registry value " + Narrow(name));
}

template <typename Number>
std::optional<Number> NumberOf(const winapi::RegistryValue& value, unsigned long type) {
  Number number = 0;
  if (value.type != type || value.data.size() != sizeof number)
    return std::nullopt;
  // Registry numbers are little-endian, as every Windows processor is.
  std::memcpy(&number, value.data.data(), sizeof number);
  return number;
}

}  // namespace

std::optional<winapi::RegistryValue> QueryParam(winapi::Registry& registry, const StoreKey& store,
                                                const std::wstring& name) {
  winapi::OpenedKey opened =
      registry.OpenKey(store.hive, store.path, winapi::kKeyRead | store.view);
  if (opened.error == winapi::kErrorFileNotFound)
    return std::nullopt;
  if (!opened.key)
    throw winapi::Win32Error(opened.error, "opening " + KeyName(store));
  winapi::RegistryValue value;
  const long error = opened.key->QueryValue(name, value);
  if (error == winapi::kErrorFileNotFound)
    return std::nullopt;
  if (error != winapi::kErrorSuccess)
    throw winapi::Win32Error(error, "reading registry value " + Narrow(name));
  return value;
}

std::optional<std::wstring> StringOf(const winapi::RegistryValue& value) {
  if (value.type != winapi::kRegSz && value.type != winapi::kRegExpandSz)
    return std::nullopt;
  return StringFromRegistryData(value.data);
}

std::optional<std::vector<std::wstring>> MultiStringOf(const winapi::RegistryValue& value) {
  if (value.type != winapi::kRegMultiSz)
    return std::nullopt;
  std::vector<std::wstring> strings;
  std::wstring text;
  for (std::size_t i = 0; i + sizeof(char16_t) <= value.data.size(); i += sizeof(char16_t)) {
    char16_t unit;
    std::memcpy(&unit, &value.data[i], sizeof unit);
    if (unit != u'\0') {
      text += static_cast<wchar_t>(unit);
      continue;
    }
    if (text.empty())
      return strings;
    strings.push_back(std::move(text));
    text.clear();
  }
  if (!text.empty())
    strings.push_back(std::move(text));
  return strings;
}

std::optional<std::uint32_t> DwordOf(const winapi::RegistryValue& value) {
  return NumberOf<std::uint32_t>(value, winapi::kRegDword);
}

std::optional<std::uint64_t> QwordOf(const winapi::RegistryValue& value) {
  return NumberOf<std::uint64_t>(value, winapi::kRegQword);
}

std::wstring ReadParam(winapi::Registry& registry, const StoreKey& store,
                       const std::wstring& name) {
  const std::optional<winapi::RegistryValue> value = QueryParam(registry, store, name);
  if (!value || value->data.empty())
    return L"";
  std::optional<std::wstring> text = StringOf(*value);
  if (!text) {
    throw winapi::Win32Error(winapi::kErrorUnsupportedType,
                             "reading registry value " + Narrow(name) + " as a string");
  }
  return *text;
}

std::uint32_t ReadDwordParam(winapi::Registry& registry, const StoreKey& store,
                             const std::wstring& name, std::uint32_t missing) {
  const std::optional<winapi::RegistryValue> value = QueryParam(registry, store, name);
  if (!value)
    return missing;
  const std::optional<std::uint32_t> number = DwordOf(*value);
  if (!number) {
    throw winapi::Win32Error(winapi::kErrorUnsupportedType,
                             "reading registry value " + Narrow(name) + " as a number");
  }
  return *number;
}

void WriteParam(winapi::Registry& registry, const std::wstring& name, const std::wstring& value) {
  Store(registry, name, [&](winapi::RegistryKey& key) { return key.SetStringValue(name, value); });
}

void WriteDwordParam(winapi::Registry& registry, const std::wstring& name, std::uint32_t value) {
  Store(registry, name, [&](winapi::RegistryKey& key) { return key.SetDwordValue(name, value); });
}

void WriteQwordParam(winapi::Registry& registry, const std::wstring& name, std::uint64_t value) {
  Store(registry, name, [&](winapi::RegistryKey& key) { return key.SetQwordValue(name, value); });
}

void WriteMultiParam(winapi::Registry& registry, const std::wstring& name,
                     const std::vector<std::wstring>& strings) {
  Store(registry, name,
        [&](winapi::RegistryKey& key) { return key.SetMultiStringValue(name, strings); });
}

void DeleteParam(winapi::Registry& registry, const std::wstring& name) {
  Store(registry, name, [&](winapi::RegistryKey& key) {
    const long error = key.DeleteValue(name);
    return error == winapi::kErrorFileNotFound ? winapi::kErrorSuccess : error;
  });
}

void SecureProtectedStore(winapi::Registry& registry) {
  OpenProtectedForWriting(registry);
}

bool IsWin64(winapi::SystemApi& system) {
  winapi::Module kernel32 = system.GetModuleHandleW(kKernel32);
  if (kernel32 == nullptr)
    kernel32 = system.LoadLibraryW(kKernel32);
  if (kernel32 == nullptr)
    return false;

  const winapi::IsWow64ProcessFn isWow64Process = system.GetIsWow64Process(kernel32);
  const winapi::GetNativeSystemInfoFn getNativeSystemInfo = system.GetNativeSystemInfo(kernel32);
  if (!isWow64Process)
    return false;

  bool isWow64 = false;
  if (!isWow64Process(isWow64) || !isWow64 || !getNativeSystemInfo)
    return false;

  const unsigned short architecture = getNativeSystemInfo();
  return architecture == winapi::kProcessorArchitectureAmd64 ||
         architecture == winapi::kProcessorArchitectureIa64;
}

void SetAutoRun(winapi::Registry& registry, winapi::SystemApi& system, winapi::TaskScheduler& tasks,
                bool enable) {
  const std::wstring runKey = IsWin64(system) ? kRunKey64 : kRunKey32;
  winapi::OpenedKey opened = registry.CreateKey(winapi::Hive::LocalMachine, runKey, kAutoRunAccess);

  if (enable) {
    if (!opened.key) {
      throw winapi::Win32Error(opened.error, "opening HKEY_LOCAL_MACHINE\\" + Narrow(runKey));
    }
    const std::wstring path = system.GetModuleFileNameW();
    RegisterLogonTask(tasks, path);
    // Quoted, so that a path with spaces cannot start a planted program at the first space; taken
    // as it is, so that characters outside the ANSI code page survive.
    const long error = opened.key->SetStringValue(kAutoRunValue, L"\"" + path + L"\"");
    if (error != winapi::kErrorSuccess) {
      // Half a registration would be reported as none: take the task back.
      RemoveLogonTask(tasks);
      throw winapi::Win32Error(error, "writing registry value " + Narrow(kAutoRunValue));
    }
    return;
  }

  // Disabling ignores every failure: a missing value or task, or a key that did not open, leaves
  // nothing to remove.
  RemoveLogonTask(tasks);
  if (opened.key)
    static_cast<void>(opened.key->DeleteValue(kAutoRunValue));
}

bool IsAutoRunRegistered(winapi::Registry& registry, winapi::SystemApi& system) {
  const std::wstring runKey = IsWin64(system) ? kRunKey64 : kRunKey32;
  winapi::OpenedKey opened = registry.OpenKey(winapi::Hive::LocalMachine, runKey,
                                              winapi::kKeyRead | winapi::kKeyWow64_64Key);
  winapi::RegistryValue value;
  return opened.key && opened.key->QueryValue(kAutoRunValue, value) == winapi::kErrorSuccess;
}

}  // namespace settings
