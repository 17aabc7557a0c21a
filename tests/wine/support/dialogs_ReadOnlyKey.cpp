#include "support/dialogs_ReadOnlyKey.h"

#include <sddl.h>

namespace testbed {

namespace {
// Protected DACL: read access for everyone, nothing else, inherited by sub-keys.
constexpr wchar_t kReadOnlyForEveryone[] = L"D:P(A;OICI;KR;;;WD)";
}  // namespace

ReadOnlyKey::ReadOnlyKey(HKEY hive, const std::wstring& path, REGSAM view) {
  if (RegCreateKeyExW(hive, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, key_.put(),
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  DWORD size = 0;
  RegGetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, nullptr, &size);
  original_.resize(size);
  if (RegGetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, original_.data(), &size) !=
      ERROR_SUCCESS) {
    return;
  }
  PSECURITY_DESCRIPTOR readOnly = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kReadOnlyForEveryone, SDDL_REVISION_1,
                                                            &readOnly, nullptr)) {
    return;
  }
  locked_ = RegSetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, readOnly) == ERROR_SUCCESS;
  LocalFree(readOnly);
}

ReadOnlyKey::~ReadOnlyKey() {
  if (locked_)
    RegSetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, original_.data());
}

}  // namespace testbed
