// Writing a file the parent chose in the system's Save dialog, behind an interface so that what
// the export reports for each outcome is tested on the host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace winapi {

// The outcomes a parent is told about in words; any other Win32 code is shown as a number.
inline constexpr std::uint32_t kWriteDone = 0;               // ERROR_SUCCESS
inline constexpr std::uint32_t kWriteAccessDenied = 5;       // ERROR_ACCESS_DENIED
inline constexpr std::uint32_t kWriteSharingViolation = 32;  // ERROR_SHARING_VIOLATION
inline constexpr std::uint32_t kWriteDiskFull = 112;         // ERROR_DISK_FULL
inline constexpr std::uint32_t kWriteNotAFile = 222;         // ERROR_BAD_FILE_TYPE
inline constexpr std::uint32_t kWriteLink = 4395;            // ERROR_REPARSE_POINT_ENCOUNTERED

class FileWriter {
 public:
  virtual ~FileWriter() = default;
  // Replaces the file at `path` with `bytes`, creating it when there is none. A link or other
  // reparse point there is not followed, and neither it nor a device or folder is written to.
  // Answers kWriteDone or the Win32 error code of the step that failed.
  virtual std::uint32_t Replace(const std::wstring& path, std::string_view bytes) = 0;
};

}  // namespace winapi
