// The record's files kept in memory: a test puts months and their lines in, and sees what was
// removed. Months come out oldest first, as the real files' names sort.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "winapi/Record.h"

namespace fakes {

class FakeRecordFiles final : public winapi::RecordFiles {
 public:
  std::map<std::wstring, std::vector<std::string>> months;
  std::vector<std::wstring> removed;  // every Remove, in order, there or not

  std::vector<std::wstring> Months() override {
    std::vector<std::wstring> names;
    for (const auto& [month, lines] : months)
      names.push_back(month);
    return names;
  }
  std::vector<std::string> Lines(const std::wstring& month) override {
    const auto found = months.find(month);
    return found == months.end() ? std::vector<std::string>{} : found->second;
  }
  void Remove(const std::wstring& month) override {
    removed.push_back(month);
    months.erase(month);
  }
};

}  // namespace fakes
