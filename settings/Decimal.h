// Plain decimal numbers and trimmed text as the stored values and the dialogs' fields hold them:
// ASCII digits only (no sign, no blanks inside), so that what reads as a number is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwctype>
#include <optional>
#include <string_view>

namespace settings {

// One to `maxDigits` digits and nothing else.
inline std::optional<std::uint64_t> ParseDecimal(std::wstring_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits)
    return std::nullopt;
  std::uint64_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9')
      return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  return value;
}

inline std::wstring_view TrimBlanks(std::wstring_view text) {
  while (!text.empty() && std::iswspace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && std::iswspace(text.back()))
    text.remove_suffix(1);
  return text;
}

}  // namespace settings
