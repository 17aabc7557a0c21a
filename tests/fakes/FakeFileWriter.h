// Files written in memory: a test sets the answer the next writes get and sees what each was
// asked to write.
#pragma once

#include <map>
#include <string>

#include "winapi/FileWriter.h"

namespace fakes {

class FakeFileWriter final : public winapi::FileWriter {
 public:
  std::uint32_t answer = winapi::kWriteDone;
  // By path, what the last write that succeeded left there.
  std::map<std::wstring, std::string> files;
  int writes = 0;

  std::uint32_t Replace(const std::wstring& path, std::string_view bytes) override {
    ++writes;
    if (answer == winapi::kWriteDone)
      files[path] = std::string(bytes);
    return answer;
  }
};

}  // namespace fakes
