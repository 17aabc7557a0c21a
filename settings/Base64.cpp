#include "settings/Base64.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace settings {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr std::size_t kGroupBytes = 3;
constexpr std::size_t kGroupChars = 4;
constexpr unsigned kBitsPerChar = 6;
constexpr unsigned kCharMask = 0x3F;

}  // namespace

std::string Base64Encode(const winapi::Bytes& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += kGroupBytes) {
    const std::size_t count = std::min(kGroupBytes, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < kGroupBytes; ++j)
      group = (group << 8) | (j < count ? bytes[i + j] : 0);
    for (std::size_t j = 0; j < kGroupChars; ++j) {
      const unsigned shift = kBitsPerChar * static_cast<unsigned>(kGroupChars - 1 - j);
      text += j <= count ? kAlphabet[(group >> shift) & kCharMask] : kPad;
    }
  }
  return text;
}

std::optional<winapi::Bytes> Base64Decode(const std::string& text) {
  if (text.size() % kGroupChars != 0)
    return std::nullopt;
  winapi::Bytes bytes;
  std::uint32_t group = 0;
  std::size_t chars = 0;
  for (char c : text) {
    if (c == kPad)
      break;
    const std::size_t value = kAlphabet.find(c);
    if (value == std::string_view::npos)
      return std::nullopt;
    group = (group << kBitsPerChar) | static_cast<std::uint32_t>(value);
    if (++chars % kGroupChars == 0) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 16));
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
      bytes.push_back(static_cast<std::uint8_t>(group));
      group = 0;
    }
  }
  // A last group of two or three characters holds one or two bytes.
  const std::size_t tail = chars % kGroupChars;
  if (tail == 1)
    return std::nullopt;
  if (tail != 0) {
    group <<= kBitsPerChar * static_cast<unsigned>(kGroupChars - tail);
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (tail == 3)
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
  }
  // Padding anywhere but at the end, or bits the bytes do not use, would give a second text for
  // the same bytes: the encoding of what was decoded must be the text itself.
  if (Base64Encode(bytes) != text)
    return std::nullopt;
  return bytes;
}

}  // namespace settings
