// The record's files and events: the folder and each file secured before anything is written to
// them, lines appended in one write each so that the service and the guards of several sessions
// can append to the same month at once, and every entry reported to the event log as well.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include "winapi/Win32Record.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "winapi/RecordMonths.h"
#include "winapi/Win32Handles.h"

namespace winapi {

namespace {

constexpr wchar_t kProductFolder[] = L"StudyFence";
constexpr wchar_t kRecordFolder[] = L"record";
constexpr char kLineEnd[] = "\r\n";

constexpr SECURITY_INFORMATION kSecuredParts =
    OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION;

// Lets a writer that cannot reach its disk be left behind at exit rather than hold it up.
constexpr auto kFlushWait = std::chrono::seconds(2);
// Entries beyond this, while the thread cannot keep up, are dropped: the guard's memory matters
// more than the record.
constexpr std::size_t kMostQueued = 10000;

using UniqueEventSource = Unique<NullTraits<HANDLE, &::DeregisterEventSource>>;

struct InvalidHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};
using UniqueFile = Unique<InvalidHandleTraits>;

struct FindTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::FindClose(h); }
};
using UniqueFind = Unique<FindTraits>;

// A security descriptor made from its SDDL, with the owner and DACL that point into it.
class Descriptor {
 public:
  explicit Descriptor(const wchar_t* sddl) {
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                              descriptor_.put(), nullptr)) {
      return;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorDacl(descriptor_.get(), &present, &dacl_, &defaulted) || !present ||
        !GetSecurityDescriptorOwner(descriptor_.get(), &owner_, &defaulted)) {
      dacl_ = nullptr;
      owner_ = nullptr;
    }
  }

  bool Made() const { return dacl_ != nullptr && owner_ != nullptr; }
  SECURITY_ATTRIBUTES Attributes() const { return {sizeof(SECURITY_ATTRIBUTES), Get(), FALSE}; }
  PSECURITY_DESCRIPTOR Get() const { return descriptor_.get(); }
  PACL Dacl() const { return dacl_; }
  PSID Owner() const { return owner_; }

 private:
  UniqueHlocal descriptor_;
  PACL dacl_ = nullptr;
  PSID owner_ = nullptr;
};

// Creates the folder secured, or secures the one that is there. A link there (a junction made
// before the folder was secured) is refused rather than followed.
bool SecureFolder(const std::wstring& path, const Descriptor& descriptor) {
  SECURITY_ATTRIBUTES attributes = descriptor.Attributes();
  if (!CreateDirectoryW(path.c_str(), &attributes) && GetLastError() != ERROR_ALREADY_EXISTS)
    return false;
  const DWORD kind = GetFileAttributesW(path.c_str());
  if (kind == INVALID_FILE_ATTRIBUTES || (kind & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (kind & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return false;
  }
  // Set again whether the folder is new or not: one made by someone else has their DACL.
  std::wstring name = path;
  return SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, kSecuredParts, descriptor.Owner(),
                               nullptr, descriptor.Dacl(), nullptr) == ERROR_SUCCESS;
}

// Appenders of one file take turns through an exclusive lock on one byte far past any end the
// file will reach: Windows keeps each append whole, but Wine moves to the end and writes as two
// steps, and two appenders at once wrote over each other's lines there. No line's bytes are ever
// locked, so the parent's view reads the file while it grows. Only SYSTEM and the administrators
// may open the file, so no one else can hold the lock.
constexpr LONGLONG kTurnByte = LONGLONG{1} << 62;

// Wine's file locks belong to the process, not the handle, so the writers of one process also
// take turns here, securing included: Wine's security calls on one folder or file at once failed
// now and then (ERROR_INSUFFICIENT_BUFFER), and a batch the folder was not secured for is lost.
std::mutex writeTurns;

class AppendTurn {
 public:
  explicit AppendTurn(HANDLE file) : file_(file) {
    held_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, Overlapped()) != FALSE;
  }
  AppendTurn(const AppendTurn&) = delete;
  AppendTurn& operator=(const AppendTurn&) = delete;
  ~AppendTurn() {
    if (held_)
      UnlockFileEx(file_, 0, 1, 0, Overlapped());
  }
  bool Held() const { return held_; }

 private:
  OVERLAPPED* Overlapped() {
    overlapped_ = {};
    overlapped_.Offset = static_cast<DWORD>(kTurnByte);
    overlapped_.OffsetHigh = static_cast<DWORD>(kTurnByte >> 32);
    return &overlapped_;
  }

  HANDLE file_;
  OVERLAPPED overlapped_{};
  bool held_ = false;
};

// One write in its turn, so that appenders in other processes never split the lines; the file
// secured first in case it was made before its folder was.
DWORD AppendToFile(const std::wstring& path, const std::string& text,
                   const Descriptor& descriptor) {
  SECURITY_ATTRIBUTES attributes = descriptor.Attributes();
  // Append only (no FILE_WRITE_DATA): every write goes to the end, whoever else appends. A lock
  // needs read or write access: read it is, which cannot change a byte. Setting a DACL through
  // the handle reads the one there first (READ_CONTROL), to take what it inherits.
  UniqueFile file(CreateFileW(
      path.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | READ_CONTROL | WRITE_DAC | WRITE_OWNER,
      FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, OPEN_ALWAYS,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file)
    return GetLastError();
  if (const DWORD error = SetSecurityInfo(file.get(), SE_FILE_OBJECT, kSecuredParts,
                                          descriptor.Owner(), nullptr, descriptor.Dacl(), nullptr))
    return error;
  const AppendTurn turn(file.get());
  if (!turn.Held())
    return GetLastError();
  DWORD written = 0;
  if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
    return GetLastError();
  return written == text.size() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

WORD EventLogType(EventType type) {
  switch (type) {
    case EventType::Warning:
      return EVENTLOG_WARNING_TYPE;
    case EventType::Error:
      return EVENTLOG_ERROR_TYPE;
    case EventType::Information:
      break;
  }
  return EVENTLOG_INFORMATION_TYPE;
}

// What the writer's thread keeps between batches.
class FileWriter {
 public:
  explicit FileWriter(std::wstring folder)
      : folder_(std::move(folder)),
        product_(folder_.substr(0, folder_.rfind(L'\\'))),
        folderSecurity_(kRecordFolderSecurity),
        fileSecurity_(kRecordFileSecurity),
        source_(RegisterEventSourceW(nullptr, kEventSource)) {}

  void Write(const std::vector<RecordEntry>& batch) {
    WriteLines(batch);
    for (const auto& entry : batch)
      Report(entry);
  }

 private:
  // Each run of entries of one month in one write, in the order they came.
  void WriteLines(const std::vector<RecordEntry>& batch) {
    const std::lock_guard turn(writeTurns);
    if (!Secured())
      return;
    for (auto run = batch.begin(); run != batch.end();) {
      const auto end = std::find_if(run, batch.end(),
                                    [&](const RecordEntry& e) { return e.month != run->month; });
      if (IsRecordMonth(run->month)) {
        std::string text;
        for (auto entry = run; entry != end; ++entry)
          text += entry->line + kLineEnd;
        const DWORD error =
            AppendToFile(folder_ + L"\\" + RecordFileName(run->month), text, fileSecurity_);
        // The folder was removed: made and secured again for the next batch.
        if (error == ERROR_PATH_NOT_FOUND)
          secured_ = false;
      }
      run = end;
    }
  }

  bool Secured() {
    if (!secured_ && !folder_.empty() && folderSecurity_.Made() && fileSecurity_.Made()) {
      secured_ = SecureFolder(product_, folderSecurity_) && SecureFolder(folder_, folderSecurity_);
    }
    return secured_;
  }

  // A report that fails is dropped: the file has the entry.
  void Report(const RecordEntry& entry) {
    if (!source_)
      return;
    const wchar_t* strings[] = {entry.message.c_str()};
    ReportEventW(source_.get(), EventLogType(entry.type), 0, entry.eventId, nullptr, 1, 0, strings,
                 nullptr);
  }

  const std::wstring folder_;
  const std::wstring product_;
  const Descriptor folderSecurity_;
  const Descriptor fileSecurity_;
  UniqueEventSource source_;
  bool secured_ = false;
};

}  // namespace

struct Win32RecordWriter::Queue {
  std::mutex mutex;
  // Entries came, the writer is stopping, or the thread has finished.
  std::condition_variable changed;
  std::vector<RecordEntry> entries;
  bool stopping = false;
  bool finished = false;
  // A batch taken from the queue is being written.
  bool writing = false;
};

namespace {

void RunWriter(std::shared_ptr<Win32RecordWriter::Queue> queue, std::wstring folder) {
  try {
    FileWriter writer(std::move(folder));
    std::unique_lock lock(queue->mutex);
    for (;;) {
      queue->changed.wait(lock, [&] { return queue->stopping || !queue->entries.empty(); });
      if (queue->entries.empty())
        break;
      std::vector<RecordEntry> batch = std::move(queue->entries);
      queue->entries.clear();
      queue->writing = true;
      lock.unlock();
      try {
        writer.Write(batch);
      } catch (...) {
        // Out of memory for a batch's text: that batch is lost, the record goes on.
      }
      lock.lock();
      queue->writing = false;
      queue->changed.notify_all();
    }
  } catch (...) {
    // Nothing leaves the thread; what was queued is lost.
  }
  const std::lock_guard lock(queue->mutex);
  queue->finished = true;
  queue->changed.notify_all();
}

}  // namespace

std::wstring RecordFolder(const std::wstring& base) {
  if (base.empty())
    return {};
  return base + L"\\" + kProductFolder + L"\\" + kRecordFolder;
}

std::wstring ProgramDataFolder() {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &path);
  std::wstring folder = SUCCEEDED(result) ? std::wstring(path) : std::wstring();
  CoTaskMemFree(path);
  return folder;
}

Win32RecordWriter::Win32RecordWriter() : Win32RecordWriter(ProgramDataFolder()) {}

Win32RecordWriter::Win32RecordWriter(std::wstring base) : queue_(std::make_shared<Queue>()) {
  try {
    thread_ = std::thread(RunWriter, queue_, RecordFolder(base));
  } catch (const std::system_error&) {
    // No thread: entries are dropped, as a failed write would drop them.
  }
}

Win32RecordWriter::~Win32RecordWriter() {
  if (!thread_.joinable())
    return;
  std::unique_lock lock(queue_->mutex);
  queue_->stopping = true;
  queue_->changed.notify_all();
  const bool finished =
      queue_->changed.wait_for(lock, kFlushWait, [&] { return queue_->finished; });
  lock.unlock();
  if (finished)
    thread_.join();
  else
    thread_.detach();  // it holds the queue itself, and ends with the process
}

bool Win32RecordWriter::WaitUntilWritten(std::chrono::milliseconds timeout) {
  if (!thread_.joinable())
    return true;
  std::unique_lock lock(queue_->mutex);
  return queue_->changed.wait_for(lock, timeout, [&] {
    return queue_->finished || (queue_->entries.empty() && !queue_->writing);
  });
}

void Win32RecordWriter::Append(RecordEntry entry) {
  if (!thread_.joinable())
    return;
  const std::lock_guard lock(queue_->mutex);
  if (queue_->entries.size() >= kMostQueued)
    return;
  queue_->entries.push_back(std::move(entry));
  queue_->changed.notify_all();
}

Win32RecordFiles::Win32RecordFiles() : Win32RecordFiles(ProgramDataFolder()) {}

Win32RecordFiles::Win32RecordFiles(std::wstring base) : folder_(RecordFolder(base)) {}

std::vector<std::wstring> Win32RecordFiles::Months() {
  std::vector<std::wstring> months;
  if (folder_.empty())
    return months;
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = folder_ + L"\\*" + kRecordFileExtension;
  UniqueFind find(FindFirstFileW(pattern.c_str(), &found));
  if (!find)
    return months;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      continue;
    // The pattern also matches short names: "*.csv" finds "2026-12.csvx" by its "2026-1~1.CSV".
    if (auto month = RecordMonthOfFile(found.cFileName))
      months.push_back(std::move(*month));
  } while (FindNextFileW(find.get(), &found));
  std::sort(months.begin(), months.end());
  return months;
}

std::vector<std::string> Win32RecordFiles::Lines(const std::wstring& month) {
  std::vector<std::string> lines;
  if (folder_.empty() || !IsRecordMonth(month))
    return lines;
  // Shared with the writers, which keep appending while it is read.
  UniqueFile file(CreateFileW((folder_ + L"\\" + RecordFileName(month)).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file)
    return lines;
  std::string text;
  char buffer[64 * 1024];
  DWORD read = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
    text.append(buffer, read);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::size_t lineEnd = end;
    if (lineEnd > start && text[lineEnd - 1] == '\r')
      --lineEnd;
    lines.push_back(text.substr(start, lineEnd - start));
    start = end + 1;
  }
  return lines;
}

void Win32RecordFiles::Remove(const std::wstring& month) {
  if (folder_.empty() || !IsRecordMonth(month))
    return;
  // One that is not there is removed already; one a writer holds is removed at the next clean-up.
  DeleteFileW((folder_ + L"\\" + RecordFileName(month)).c_str());
}

}  // namespace winapi
