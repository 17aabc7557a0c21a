// Files and folders with the owners and DACLs a test gives them, reads that fail with the error a
// test names, and a local Administrators group with the members a test lists.
#pragma once

#include <map>
#include <set>
#include <string>

#include "winapi/FileSecurity.h"

namespace fakes {

class FakeFileSecurity final : public winapi::FileSecurity {
 public:
  static constexpr long kErrorFileNotFound = 2;

  std::map<std::wstring, winapi::ObjectSecurity> objects;
  std::map<std::wstring, long> readErrors;  // before objects: a read of that path fails so
  std::set<std::wstring> administrators;    // members of Administrators, as SIDs

  long ReadSecurity(const std::wstring& path, winapi::ObjectSecurity& security) override {
    security = {};
    if (const auto error = readErrors.find(path); error != readErrors.end())
      return error->second;
    const auto found = objects.find(path);
    if (found == objects.end())
      return kErrorFileNotFound;
    security = found->second;
    return 0;
  }
  bool IsAdministratorsMember(const std::wstring& sid) override {
    return administrators.contains(sid);
  }
};

}  // namespace fakes
