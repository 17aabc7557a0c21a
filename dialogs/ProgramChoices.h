// The setup dialog's programs as the parent edits them: the meeting program's path and the list
// of other programs allowed in front. Nothing is stored here; Save stores what this holds, so a
// dialog closed without Save changes nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "winapi/FileChooser.h"
#include "winapi/FileSecurity.h"

namespace dialogs {

inline constexpr wchar_t kMeetingPathUnknown[] = L"尚未找到";
inline constexpr wchar_t kStatusAlreadyAllowed[] = L"该程序已在列表中";
inline constexpr wchar_t kStatusMeetingProgramAllowed[] = L"腾讯会议所在的文件夹已允许，无需添加";
// Allowed in front by its path: from a folder the child may write, the child could put any
// program there under that name.
inline constexpr wchar_t kStatusProgramUnprotected[] = L"该程序的文件夹普通用户可写，不能选用";

// What Save stores: the meeting path only when the parent chose one, the list as it stands.
struct ProgramsToSave {
  std::optional<std::wstring> meetingPath;
  std::vector<std::wstring> allowed;
};

// Compared as Windows compares paths: without regard to case.
bool SamePath(const std::wstring& a, const std::wstring& b);

class ProgramChoices {
 public:
  ProgramChoices(winapi::FileChooser& chooser, winapi::FileSecurity& files)
      : chooser_(chooser), files_(files) {}

  // The programs as stored now; every unsaved choice dropped.
  void ShowInForce(const settings::Settings& settings);

  // The path chosen, or else the one in force; empty while none is known.
  const std::wstring& MeetingPath() const;
  const std::vector<std::wstring>& Allowed() const { return toSave_.allowed; }
  const ProgramsToSave& ToSave() const { return toSave_; }

  // Each opens the chooser over the owner and answers the status line's new text: empty when the
  // choice was taken or cancelled, otherwise why it was not taken.
  std::wstring ChooseMeetingProgram(winapi::Hwnd owner);
  std::wstring AddAllowed(winapi::Hwnd owner);
  // A row out of range (none selected) removes nothing.
  void RemoveAllowed(int index);

 private:
  bool IsProtected(const std::wstring& path);

  winapi::FileChooser& chooser_;
  winapi::FileSecurity& files_;
  std::wstring inForceMeetingPath_;
  ProgramsToSave toSave_;
};

}  // namespace dialogs
