// The parent's record on real Windows: a UTF-8 file a month in %ProgramData%\StudyFence\record,
// which only SYSTEM and Administrators may open, and the Application event log under the source
// the installer registers with the exe's message table (app/messages.mc).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "SharedNames.h"
#include "winapi/Record.h"

namespace winapi {

inline constexpr wchar_t kEventSource[] = L"" STUDYFENCE_EVENT_SOURCE;

// Owned by Administrators (an owner may always rewrite the DACL, so the child may not be it), a
// protected DACL (nothing inherited from ProgramData, which lets every user create folders) of
// SYSTEM and Administrators full control, inherited by the folder's files and folders; and each
// file's own, the same without inheritance.
inline constexpr wchar_t kRecordFolderSecurity[] = L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
inline constexpr wchar_t kRecordFileSecurity[] = L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)";

// The record's folder under base (the system's ProgramData folder, or a test's); empty when base
// is empty.
std::wstring RecordFolder(const std::wstring& base);
// %ProgramData%, or empty when the system does not say where it is.
std::wstring ProgramDataFolder();

// The folder (and StudyFence above it) is created owned by Administrators with a protected DACL of
// SYSTEM and Administrators only, inherited by what it holds; each writer sets owner and DACL
// again before its first write, whoever made the folder, and each file's before writing to it.
// Entries go out on the writer's own thread; a file that cannot be written or secured, or an event
// that cannot be reported, costs that entry's line or event and nothing else.
class Win32RecordWriter final : public RecordWriter {
 public:
  // Under %ProgramData%.
  Win32RecordWriter();
  // Under base instead (tests).
  explicit Win32RecordWriter(std::wstring base);
  // Writes what is queued, waiting a bounded time for a disk that does not answer.
  ~Win32RecordWriter() override;
  Win32RecordWriter(const Win32RecordWriter&) = delete;
  Win32RecordWriter& operator=(const Win32RecordWriter&) = delete;

  void Append(RecordEntry entry) override;
  // Waits at most `timeout` until what was appended so far is written: when the session ends,
  // the process may be ended at any moment after. True when it was.
  bool WaitUntilWritten(std::chrono::milliseconds timeout);

  // Shared with the thread, which may outlive a writer whose disk hangs.
  struct Queue;

 private:
  std::shared_ptr<Queue> queue_;
  std::thread thread_;
};

class Win32RecordFiles final : public RecordFiles {
 public:
  Win32RecordFiles();
  explicit Win32RecordFiles(std::wstring base);

  std::vector<std::wstring> Months() override;
  std::vector<std::string> Lines(const std::wstring& month) override;
  void Remove(const std::wstring& month) override;

 private:
  std::wstring folder_;
};

}  // namespace winapi
