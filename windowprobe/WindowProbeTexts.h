// The probe's fixed texts: captions, headings and the status line's messages.
#pragma once

namespace windowprobe {

inline constexpr wchar_t kCaption[] = L"StudyFence 窗口查看器";

inline constexpr wchar_t kHandleLabel[] = L"句柄：";
inline constexpr wchar_t kTitleLabel[] = L"标题：";
inline constexpr wchar_t kClassLabel[] = L"类名：";
inline constexpr wchar_t kChildrenLabel[] = L"子窗口（句柄  类名  \"标题\"，缩进表示层级）：";
inline constexpr wchar_t kFindLabel[] = L"标题或句柄：";
inline constexpr wchar_t kFindByTitle[] = L"按标题查找";
inline constexpr wchar_t kFindByHandle[] = L"按句柄查找";
inline constexpr wchar_t kClearLookUp[] = L"清除";
inline constexpr wchar_t kReleaseButton[] = L"取消置顶";
inline constexpr wchar_t kMaximizeButton[] = L"最大化";

// The heading says which window the fields show.
inline constexpr wchar_t kShowingForeground[] = L"前台窗口";
inline constexpr wchar_t kShowingLookedUp[] = L"查找到的窗口（按“清除”回到前台窗口）";
inline constexpr wchar_t kShowingNothing[] = L"没有前台窗口：请把要查看的窗口切到前台";
inline constexpr wchar_t kGoneSuffix[] = L"（窗口已不存在）";

inline constexpr wchar_t kFoundPrefix[] = L"已找到：";
inline constexpr wchar_t kEmptyTitle[] = L"请先输入要查找的标题";
inline constexpr wchar_t kNoSuchTitle[] = L"没有标题正好是这段文字的窗口";
inline constexpr wchar_t kBadHandle[] = L"句柄应为十六进制数，例如 0x0001002A";
inline constexpr wchar_t kNotAWindowSuffix[] = L" 不是窗口";
inline constexpr wchar_t kCleared[] = L"已回到前台窗口";
inline constexpr wchar_t kNothingToActOn[] = L"没有可操作的窗口";
inline constexpr wchar_t kReleasedPrefix[] = L"已请求取消置顶：";
inline constexpr wchar_t kMaximizedPrefix[] = L"已请求最大化：";
inline constexpr wchar_t kWindowGone[] = L"窗口已不存在";
// Windows keeps a program from acting on the windows of a program with higher rights.
inline constexpr wchar_t kRequestRefused[] =
    L"请求被拒绝：该程序的权限可能更高，请以管理员身份运行查看器";

}  // namespace windowprobe
