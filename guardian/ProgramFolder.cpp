#include "guardian/ProgramFolder.h"

#include <cwctype>

namespace guardian {

namespace {

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool SameCharacter(wchar_t a, wchar_t b) {
  if (IsSeparator(a) && IsSeparator(b))
    return true;
  return std::towupper(static_cast<std::wint_t>(a)) == std::towupper(static_cast<std::wint_t>(b));
}

}  // namespace

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t last = path.find_last_of(L"\\/");
  if (last == std::wstring::npos || last == 0)
    return L"";
  return path.substr(0, last);
}

bool LiesIn(const std::wstring& path, const std::wstring& folder) {
  std::wstring base = folder;
  while (!base.empty() && IsSeparator(base.back()))
    base.pop_back();
  if (base.empty() || path.size() <= base.size() + 1)
    return false;
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (!SameCharacter(path[i], base[i]))
      return false;
  }
  return IsSeparator(path[base.size()]);
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!SameCharacter(a[i], b[i]))
      return false;
  }
  return true;
}

}  // namespace guardian
