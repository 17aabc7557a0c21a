#include <windows.h>
#include <sddl.h>

#include "winapi/Win32Registry.h"

#include "winapi/Win32Handles.h"

namespace winapi {

static_assert(kErrorSuccess == ERROR_SUCCESS && kErrorFileNotFound == ERROR_FILE_NOT_FOUND &&
              kErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(kErrorUnsupportedType == ERROR_UNSUPPORTED_TYPE);
static_assert(kKeyAllAccess == KEY_ALL_ACCESS && kKeyRead == KEY_READ && kKeyWrite == KEY_WRITE &&
              kKeyWow64_64Key == KEY_WOW64_64KEY);
static_assert(kRegSz == REG_SZ && kRegExpandSz == REG_EXPAND_SZ && kRegDword == REG_DWORD &&
              kRegMultiSz == REG_MULTI_SZ && kRegQword == REG_QWORD);

namespace {

class Win32RegistryKey final : public RegistryKey {
 public:
  explicit Win32RegistryKey(UniqueHkey key) : key_(std::move(key)) {}

  long QueryValue(const std::wstring& name, RegistryValue& value) override {
    value = {};
    DWORD type = 0;
    DWORD size = 0;
    LONG error = RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, nullptr, &size);
    // The value may grow between asking for its size and reading it.
    while (error == ERROR_SUCCESS || error == ERROR_MORE_DATA) {
      value.data.resize(size);
      error = RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, value.data.data(), &size);
      if (error == ERROR_SUCCESS) {
        value.type = type;
        value.data.resize(size);
        return ERROR_SUCCESS;
      }
    }
    value.data.clear();
    return error;
  }

  long SetStringValue(const std::wstring& name, const std::wstring& text) override {
    const DWORD size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key_.get(), name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()), size);
  }

  long SetDwordValue(const std::wstring& name, std::uint32_t value) override {
    const DWORD data = value;
    return RegSetValueExW(key_.get(), name.c_str(), 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&data), sizeof data);
  }

  long SetQwordValue(const std::wstring& name, std::uint64_t value) override {
    const ULONGLONG data = value;
    return RegSetValueExW(key_.get(), name.c_str(), 0, REG_QWORD,
                          reinterpret_cast<const BYTE*>(&data), sizeof data);
  }

  long SetMultiStringValue(const std::wstring& name,
                           const std::vector<std::wstring>& strings) override {
    const std::vector<std::uint8_t> data = MultiStringData(strings);
    return RegSetValueExW(key_.get(), name.c_str(), 0, REG_MULTI_SZ, data.data(),
                          static_cast<DWORD>(data.size()));
  }

  long DeleteValue(const std::wstring& name) override {
    return RegDeleteValueW(key_.get(), name.c_str());
  }

 private:
  UniqueHkey key_;
};

HKEY RootOf(Hive hive) {
  return hive == Hive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Protected (P: nothing inherited from the parent key), SYSTEM and Administrators full control,
// and no entry for anyone else: standard users may not even read it.
constexpr wchar_t kAdminOnlyDacl[] = L"D:P(A;;KA;;;SY)(A;;KA;;;BA)";

OpenedKey Opened(LONG error, HKEY key) {
  if (error != ERROR_SUCCESS)
    return {error, nullptr};
  return {ERROR_SUCCESS, std::make_unique<Win32RegistryKey>(UniqueHkey(key))};
}

}  // namespace

OpenedKey Win32Registry::CreateKey(Hive hive, const std::wstring& path, unsigned long access) {
  // The out-parameter is only taken over on success: on failure its content is not defined.
  HKEY key = nullptr;
  const LONG error = RegCreateKeyExW(RootOf(hive), path.c_str(), 0, nullptr,
                                     REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
  return Opened(error, key);
}

OpenedKey Win32Registry::OpenKey(Hive hive, const std::wstring& path, unsigned long access) {
  HKEY key = nullptr;
  // Apart from the call: arguments are evaluated in no fixed order, and the key must be read
  // after the open has written it.
  const LONG error = RegOpenKeyExW(RootOf(hive), path.c_str(), 0, access, &key);
  return Opened(error, key);
}

OpenedKey Win32Registry::CreateAdminOnlyKey(Hive hive, const std::wstring& path,
                                            unsigned long access) {
  UniqueHlocal descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kAdminOnlyDacl, SDDL_REVISION_1,
                                                            descriptor.put(), nullptr)) {
    return {static_cast<long>(GetLastError()), nullptr};
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  HKEY key = nullptr;
  const LONG error =
      RegCreateKeyExW(RootOf(hive), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      access | WRITE_DAC, &attributes, &key, nullptr);
  if (error != ERROR_SUCCESS)
    return {error, nullptr};
  UniqueHkey owned(key);
  // Set again whether the key is new or not. A key made by someone else (an installer, reg.exe)
  // inherited HKLM\\SOFTWARE's DACL, which lets every user read it; and Wine 8 keeps a new key's
  // default DACL whatever the security attributes say. Refused rather than used as it is.
  const LONG secured = RegSetKeySecurity(
      owned.get(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
      descriptor.get());
  if (secured != ERROR_SUCCESS)
    return {secured, nullptr};
  return {ERROR_SUCCESS, std::make_unique<Win32RegistryKey>(std::move(owned))};
}

}  // namespace winapi
