#include "dialogs/ProgramChoices.h"

#include <algorithm>
#include <cwctype>

#include "settings/ProtectedFolder.h"

namespace dialogs {

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return std::ranges::equal(a, b, [](wchar_t x, wchar_t y) {
    return std::towupper(static_cast<std::wint_t>(x)) == std::towupper(static_cast<std::wint_t>(y));
  });
}

void ProgramChoices::ShowInForce(const settings::Settings& settings) {
  inForceMeetingPath_ = settings.MeetingPath();
  toSave_ = {std::nullopt, settings.AllowedPrograms()};
}

const std::wstring& ProgramChoices::MeetingPath() const {
  return toSave_.meetingPath ? *toSave_.meetingPath : inForceMeetingPath_;
}

bool ProgramChoices::IsProtected(const std::wstring& path) {
  // One that cannot be read is refused too.
  return settings::CheckProtectedLocation(files_, path).IsProtected();
}

std::wstring ProgramChoices::ChooseMeetingProgram(winapi::Hwnd owner) {
  const std::optional<std::wstring> path = chooser_.ChooseProgram(owner);
  if (!path)
    return L"";
  if (!IsProtected(*path))
    return kStatusProgramUnprotected;
  toSave_.meetingPath = *path;
  return L"";
}

std::wstring ProgramChoices::AddAllowed(winapi::Hwnd owner) {
  const std::optional<std::wstring> path = chooser_.ChooseProgram(owner);
  if (!path)
    return L"";
  if (std::ranges::any_of(toSave_.allowed, [&](const auto& p) { return SamePath(p, *path); }))
    return kStatusAlreadyAllowed;
  if (!MeetingPath().empty() && SamePath(MeetingPath(), *path))
    return kStatusMeetingProgramAllowed;
  if (!IsProtected(*path))
    return kStatusProgramUnprotected;
  toSave_.allowed.push_back(*path);
  return L"";
}

void ProgramChoices::RemoveAllowed(int index) {
  if (index < 0 || index >= static_cast<int>(toSave_.allowed.size()))
    return;
  toSave_.allowed.erase(toSave_.allowed.begin() + index);
}

}  // namespace dialogs
