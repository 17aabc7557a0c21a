// What the password prompt says when it takes no entry.
#pragma once

#include <cstdint>
#include <string>

namespace dialogs {

inline constexpr wchar_t kPromptDamaged[] = L"设置已损坏，请管理员重置密码";

// "请N秒后再试"
inline std::wstring PromptWaitText(std::uint64_t secondsLeft) {
  return L"请" + std::to_wstring(secondsLeft) + L"秒后再试";
}

}  // namespace dialogs
