#include "winapi/Win32FileWriter.h"

#include <windows.h>

#include "winapi/Win32Handles.h"

namespace winapi {

static_assert(kWriteDone == ERROR_SUCCESS);
static_assert(kWriteAccessDenied == ERROR_ACCESS_DENIED);
static_assert(kWriteSharingViolation == ERROR_SHARING_VIOLATION);
static_assert(kWriteDiskFull == ERROR_DISK_FULL);
static_assert(kWriteNotAFile == ERROR_BAD_FILE_TYPE);
// kWriteLink: ERROR_REPARSE_POINT_ENCOUNTERED, which the toolchain's headers do not define.

namespace {

// Written in pieces no larger than one WriteFile takes.
constexpr DWORD kMostPerWrite = 1 << 20;

// What was opened is a plain file on a disk: not a link (opened as itself, not followed), not a
// device such as a pipe or a console, not a folder.
DWORD PlainFileFault(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK)
    return kWriteNotAFile;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info))
    return GetLastError();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return kWriteLink;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return kWriteNotAFile;
  return ERROR_SUCCESS;
}

DWORD WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD part =
        bytes.size() < kMostPerWrite ? static_cast<DWORD>(bytes.size()) : kMostPerWrite;
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), part, &written, nullptr))
      return GetLastError();
    if (written == 0)
      return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
  }
  return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace

std::uint32_t Win32FileWriter::Replace(const std::wstring& path, std::string_view bytes) {
  // The guard runs elevated and the path comes from a folder the child may write: a link put
  // there would send an administrator's write anywhere. The chooser has already resolved the
  // shortcut the parent picked, so what is at the path is opened as itself. Not shared, so that
  // nobody reads half an export; DELETE, to take away a file left half written.
  UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file)
    return GetLastError();
  DWORD error = PlainFileFault(file.get());
  if (error == ERROR_SUCCESS)
    error = WriteAll(file.get(), bytes);
  if (error != ERROR_SUCCESS && error != kWriteLink && error != kWriteNotAFile) {
    // A file that is only part of the export would pass for all of it. Removing it is ignored
    // on purpose when it fails: the parent is told the export failed either way.
    FILE_DISPOSITION_INFO remove{TRUE};
    SetFileInformationByHandle(file.get(), FileDispositionInfo, &remove, sizeof remove);
  }
  return error;
}

}  // namespace winapi
