#include "dialogs/HashForm.h"

#include "winapi/Error.h"

namespace dialogs {

std::wstring CopyFailedText(long code) {
  return L"复制失败（错误 " + std::to_wstring(code) + L"）";
}

HashAnswer MakeStoredForm(const std::wstring& password, const std::wstring& again,
                          DigestFunction digestOf) {
  if (password.empty())
    return {kStatusPasswordEmpty, L""};
  if (!IsPrintableAscii(password))
    return {kStatusPasswordNotAscii, L""};
  if (again != password)
    return {kStatusPasswordsDiffer, L""};
  try {
    return {kStatusHashMade, digestOf(password)};
  } catch (const winapi::Win32Error& e) {
    return {FailureText(SaveStep::Digest, e.code()), L""};
  }
}

}  // namespace dialogs
