#include <windows.h>
// After <windows.h>, which they need.
#include <lm.h>
#include <sddl.h>
#include <wtsapi32.h>

#include "winapi/Win32LocalAccounts.h"

#include "winapi/Win32Handles.h"

namespace winapi {

namespace {

// Level 20 answers on Windows and under Wine 8 (which refuses level 1 with ERROR_INVALID_LEVEL);
// its flags tell the disabled accounts, and the administrators are found by their groups.
constexpr DWORD kUserInfoLevel = 20;
constexpr DWORD kGroupInfoLevel = 0;

using UniqueNetBuffer = Unique<NullTraits<LPVOID, &::NetApiBufferFree>>;
using UniqueWtsMemory = Unique<NullTraits<LPWSTR, &::WTSFreeMemory>>;

// The SID the system gives an account name; empty when it knows none.
std::vector<BYTE> SidOf(const std::wstring& account) {
  std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
  std::wstring domain(DNLEN + 1, L'\0');
  SID_NAME_USE use;
  while (true) {
    DWORD sidSize = static_cast<DWORD>(sid.size());
    DWORD domainSize = static_cast<DWORD>(domain.size());
    if (LookupAccountNameW(nullptr, account.c_str(), sid.data(), &sidSize, domain.data(),
                           &domainSize, &use)) {
      return sid;
    }
    // The domain's name can be longer than a NetBIOS one; the SID never outgrows its maximum.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || domainSize <= domain.size())
      return {};
    domain.resize(domainSize);
  }
}

std::wstring SidText(const std::wstring& account) {
  std::vector<BYTE> sid = SidOf(account);
  LPWSTR raw = nullptr;
  if (sid.empty() || !ConvertSidToStringSidW(sid.data(), &raw))
    return L"";
  UniqueHlocal text(raw);
  return raw;
}

std::wstring ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring();
}

// Compared by SID: the group's name is translated on every system but an English one.
bool InAdministratorsGroup(const wchar_t* user) {
  LPBYTE raw = nullptr;
  DWORD read = 0;
  DWORD total = 0;
  const NET_API_STATUS status =
      NetUserGetLocalGroups(nullptr, user, kGroupInfoLevel, LG_INCLUDE_INDIRECT, &raw,
                            MAX_PREFERRED_LENGTH, &read, &total);
  UniqueNetBuffer buffer(raw);
  if (status != NERR_Success)
    return false;
  const auto* groups = static_cast<const LOCALGROUP_USERS_INFO_0*>(buffer.get());
  for (DWORD i = 0; i < read; ++i) {
    std::vector<BYTE> sid = SidOf(groups[i].lgrui0_name);
    if (!sid.empty() && IsWellKnownSid(sid.data(), WinBuiltinAdministratorsSid))
      return true;
  }
  return false;
}

std::wstring SessionText(WTS_INFO_CLASS what) {
  LPWSTR raw = nullptr;
  DWORD bytes = 0;
  if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, what, &raw,
                                   &bytes)) {
    return L"";
  }
  UniqueWtsMemory text(raw);
  return raw;
}

}  // namespace

std::vector<LocalAccount> Win32LocalAccounts::Accounts() {
  // Qualified with the PC's name: a domain account of the same name is another account.
  std::wstring prefix = ComputerName();
  if (!prefix.empty())
    prefix += L'\\';
  std::vector<LocalAccount> accounts;
  DWORD resume = 0;
  NET_API_STATUS status;
  do {
    LPBYTE raw = nullptr;
    DWORD read = 0;
    DWORD total = 0;
    status = NetUserEnum(nullptr, kUserInfoLevel, FILTER_NORMAL_ACCOUNT, &raw, MAX_PREFERRED_LENGTH,
                         &read, &total, &resume);
    UniqueNetBuffer buffer(raw);
    if (status != NERR_Success && status != ERROR_MORE_DATA)
      return {};
    const auto* users = static_cast<const USER_INFO_20*>(buffer.get());
    for (DWORD i = 0; i < read; ++i) {
      // Guest, DefaultAccount and WDAGUtilityAccount are disabled where nobody uses them.
      if ((users[i].usri20_flags & UF_ACCOUNTDISABLE) != 0)
        continue;
      const std::wstring name = users[i].usri20_name;
      std::wstring sid = SidText(prefix + name);
      // Without a SID it could be neither stored nor found at its logon.
      if (sid.empty())
        continue;
      accounts.push_back({name, std::move(sid), InAdministratorsGroup(name.c_str())});
    }
  } while (status == ERROR_MORE_DATA);
  return accounts;
}

std::wstring Win32LocalAccounts::SessionUserSid() {
  // No user in the session (the services' session 0): nobody's.
  const std::wstring user = SessionText(WTSUserName);
  if (user.empty())
    return L"";
  const std::wstring domain = SessionText(WTSDomainName);
  return SidText(domain.empty() ? user : domain + L'\\' + user);
}

}  // namespace winapi
