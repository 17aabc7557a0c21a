// Names compared as Windows compares file names and switches: without regard to case. The
// program's own names are ASCII, so only ASCII letters are folded, and nothing else ever matches.
#pragma once

#include <algorithm>
#include <string_view>

namespace guardian {

inline bool SameFoldedName(std::wstring_view a, std::wstring_view b) {
  const auto fold = [](wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  };
  return std::ranges::equal(a, b, [&](wchar_t x, wchar_t y) { return fold(x) == fold(y); });
}

}  // namespace guardian
