// What the /hash dialog's button does: the password typed twice, checked as the setup dialog
// checks a new one, becomes its stored form for the administrator to paste into a deployment
// (the installers' PASSWORDHASH). Nothing is stored.
#pragma once

#include <string>

#include "dialogs/SetupSave.h"

namespace dialogs {

inline constexpr wchar_t kStatusPasswordsDiffer[] = L"两次输入的密码不一致，请重新输入！";
inline constexpr wchar_t kStatusHashMade[] = L"已生成，请复制到部署命令的 PASSWORDHASH 中";
inline constexpr wchar_t kStatusCopied[] = L"已复制到剪贴板";

// "复制失败（错误 5）": another program may hold the clipboard.
std::wstring CopyFailedText(long code);

struct HashAnswer {
  std::wstring status;  // for the status line
  std::wstring stored;  // the stored form; empty when refused
};

// Refused as the setup dialog refuses it: empty, or outside printable ASCII; and when the two
// entries differ.
HashAnswer MakeStoredForm(const std::wstring& password, const std::wstring& again,
                          DigestFunction digestOf = settings::HashPassword);

}  // namespace dialogs
