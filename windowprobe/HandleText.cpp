#include "windowprobe/HandleText.h"

#include <cstdint>
#include <cwctype>

namespace windowprobe {

namespace {
constexpr int kMinDigits = 8;
constexpr int kBitsPerDigit = 4;
constexpr std::uintptr_t kDigitMask = 0xF;
constexpr wchar_t kDigits[] = L"0123456789ABCDEF";

int DigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9')
    return c - L'0';
  if (c >= L'a' && c <= L'f')
    return c - L'a' + 10;
  if (c >= L'A' && c <= L'F')
    return c - L'A' + 10;
  return -1;
}

}  // namespace

std::wstring FormatHandle(winapi::Hwnd window) {
  auto value = reinterpret_cast<std::uintptr_t>(window);
  std::wstring digits;
  do {
    digits.insert(digits.begin(), kDigits[value & kDigitMask]);
    value >>= kBitsPerDigit;
  } while (value != 0);
  if (digits.size() < kMinDigits)
    digits.insert(0, kMinDigits - digits.size(), L'0');
  return L"0x" + digits;
}

std::optional<winapi::Hwnd> ParseHandle(const std::wstring& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::iswspace(text[begin]))
    ++begin;
  while (end > begin && std::iswspace(text[end - 1]))
    --end;
  if (end - begin >= 2 && text[begin] == L'0' &&
      (text[begin + 1] == L'x' || text[begin + 1] == L'X'))
    begin += 2;
  if (begin == end)
    return std::nullopt;

  constexpr std::uintptr_t kTopDigit = kDigitMask << (sizeof(std::uintptr_t) * 8 - kBitsPerDigit);
  std::uintptr_t value = 0;
  for (size_t i = begin; i < end; ++i) {
    const int digit = DigitValue(text[i]);
    if (digit < 0 || (value & kTopDigit) != 0)
      return std::nullopt;
    value = (value << kBitsPerDigit) | static_cast<std::uintptr_t>(digit);
  }
  if (value == 0)
    return std::nullopt;
  return reinterpret_cast<winapi::Hwnd>(value);
}

}  // namespace windowprobe
