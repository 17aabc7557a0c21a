#include "record/Event.h"

#include <array>

namespace record {

namespace {

using winapi::EventType;

constexpr auto kKinds = std::to_array<KindInfo>({
    {Kind::GuardStarted, "GuardStarted", L"守护开始", EventType::Information, false},
    {Kind::GuardEnded, "GuardEnded", L"守护结束", EventType::Information, false},
    {Kind::GuardRestarted, "GuardRestarted", L"守护被终止后重新启动", EventType::Warning, true},
    {Kind::LessonStarted, "LessonStarted", L"上课", EventType::Information, false},
    {Kind::LessonEnded, "LessonEnded", L"下课", EventType::Information, false},
    {Kind::MeetingFound, "MeetingFound", L"找到会议窗口", EventType::Information, false},
    {Kind::MeetingLost, "MeetingLost", L"会议窗口已关闭", EventType::Warning, true},
    {Kind::MeetingPutRight, "MeetingPutRight", L"会议窗口被隐藏或变淡，已恢复", EventType::Warning,
     true},
    {Kind::LookAlikeIgnored, "LookAlikeIgnored", L"忽略仿冒的会议窗口", EventType::Warning, true},
    {Kind::TaskManagerMinimised, "TaskManagerMinimised", L"任务管理器被最小化", EventType::Warning,
     true},
    {Kind::ProgramMinimised, "ProgramMinimised", L"其他程序被最小化", EventType::Warning, true},
    {Kind::KeysDropped, "KeysDropped", L"快捷键被拦截", EventType::Warning, true},
    {Kind::MonitorCovered, "MonitorCovered", L"其他显示器已遮盖", EventType::Information, false},
    {Kind::DesktopCovered, "DesktopCovered", L"切换到其他桌面，已遮盖", EventType::Warning, true},
    {Kind::ProgramEnded, "ProgramEnded", L"程序被结束", EventType::Warning, true},
    {Kind::WrongPassword, "WrongPassword", L"密码错误", EventType::Warning, true},
    {Kind::PasswordWait, "PasswordWait", L"密码输入暂停", EventType::Warning, true},
    {Kind::SettingsChanged, "SettingsChanged", L"设置已更改", EventType::Information, false},
    {Kind::Migrated, "Migrated", L"旧版本设置已迁移", EventType::Information, false},
    {Kind::Tampering, "Tampering", L"发现篡改迹象", EventType::Error, true},
    {Kind::SafeModeBoot, "SafeModeBoot", L"安全模式启动", EventType::Warning, true},
    {Kind::Error, "Error", L"错误", EventType::Error, false},
});

}  // namespace

std::span<const KindInfo> AllKinds() {
  return kKinds;
}

const KindInfo* InfoOf(std::uint16_t kind) {
  for (const KindInfo& info : kKinds) {
    if (static_cast<std::uint16_t>(info.kind) == kind)
      return &info;
  }
  return nullptr;
}

const KindInfo& InfoOf(Kind kind) {
  // Every enumerator has its row; a test holds the two together.
  return *InfoOf(static_cast<std::uint16_t>(kind));
}

}  // namespace record
