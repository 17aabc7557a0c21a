#include "support/CopyElsewhere.h"

#include <windows.h>

#include "support/TestBed.h"

namespace testbed {

CopyElsewhere::CopyElsewhere(const wchar_t* exe, const wchar_t* folderName) {
  wchar_t temp[MAX_PATH];
  folder_ = std::filesystem::path(std::wstring(temp, GetTempPathW(MAX_PATH, temp))) / folderName;
  std::filesystem::create_directories(folder_);
  path_ = folder_ / exe;
  std::filesystem::copy_file(BinDir() + L"\\" + exe, path_,
                             std::filesystem::copy_options::overwrite_existing);
}

CopyElsewhere::~CopyElsewhere() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace testbed
