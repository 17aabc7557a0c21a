// A copy of a stand-in in a folder of its own under the temporary folder, removed with the object:
// a program that does not lie in the meeting program's folder.
#pragma once

#include <filesystem>
#include <string>

namespace testbed {

class CopyElsewhere {
 public:
  // `exe` is a file name in the test programs' folder.
  CopyElsewhere(const wchar_t* exe, const wchar_t* folderName);
  ~CopyElsewhere();
  CopyElsewhere(const CopyElsewhere&) = delete;
  CopyElsewhere& operator=(const CopyElsewhere&) = delete;

  std::wstring Path() const { return path_.wstring(); }

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
};

}  // namespace testbed
