// What the administrator's reset (StudyFence.exe /reset) says.
#pragma once

namespace guardian {

inline constexpr wchar_t kResetCaption[] = L"StudyFence";

inline constexpr wchar_t kResetQuestion[] =
    L"要清除 StudyFence 的解锁密码吗？\r\n\r\n"
    L"正在运行的 StudyFence 将被关闭。下次启动 StudyFence "
    L"时会打开设置窗口，请在那里设置新的解锁密码。";

inline constexpr wchar_t kResetDone[] =
    L"StudyFence 的解锁密码已清除。\r\n\r\n"
    L"下次启动 StudyFence 时会打开设置窗口，请在那里设置新的解锁密码。";

inline constexpr wchar_t kResetCopyNotEnded[] =
    L"无法关闭正在运行的 StudyFence，解锁密码没有清除。\r\n\r\n请重新启动电脑后再试一次。";

// Followed by the error code and kResetNotClearedEnd.
inline constexpr wchar_t kResetNotCleared[] = L"无法清除 StudyFence 的解锁密码（错误代码 ";
inline constexpr wchar_t kResetNotClearedEnd[] = L"）。";

}  // namespace guardian
