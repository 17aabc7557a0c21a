// The record's writer kept in memory: what was appended, in order, for the logic's tests to read.
#pragma once

#include <utility>
#include <vector>

#include "winapi/Record.h"

namespace fakes {

class FakeRecordWriter final : public winapi::RecordWriter {
 public:
  std::vector<winapi::RecordEntry> entries;

  void Append(winapi::RecordEntry entry) override { entries.push_back(std::move(entry)); }
};

}  // namespace fakes
