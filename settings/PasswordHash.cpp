#include "settings/PasswordHash.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "settings/Base64.h"
#include "settings/Decimal.h"
#include "settings/USysParam.h"
#include "winapi/Digest.h"

namespace settings {

namespace {

constexpr std::size_t kMd5HexLength = 32;
constexpr std::size_t kPbkdf2Fields = 4;
// Enough for kMaxPbkdf2Iterations; longer runs of digits are refused before they can overflow.
constexpr std::size_t kMaxCountDigits = 7;
constexpr wchar_t kLastAscii = 0x7F;

struct Pbkdf2Record {
  std::uint64_t iterations = 0;
  winapi::Bytes salt;
  winapi::Bytes key;
};

bool IsUpperHex(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F');
}

// As MD5Hex writes it; lower case never matched, so it is not taken for a digest.
bool IsMd5Hex(const std::wstring& stored) {
  return stored.size() == kMd5HexLength && std::all_of(stored.begin(), stored.end(), IsUpperHex);
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> fields(1);
  for (wchar_t c : text) {
    if (c == separator) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::optional<std::uint64_t> ParseCount(const std::wstring& text) {
  const auto count = ParseDecimal(text, kMaxCountDigits);
  if (!count || *count == 0 || *count > kMaxPbkdf2Iterations)
    return std::nullopt;
  return count;
}

std::optional<winapi::Bytes> DecodeField(const std::wstring& field, std::size_t length) {
  const auto isAscii = [](wchar_t c) { return static_cast<unsigned long>(c) <= kLastAscii; };
  if (!std::all_of(field.begin(), field.end(), isAscii))
    return std::nullopt;
  std::optional<winapi::Bytes> bytes = Base64Decode(std::string(field.begin(), field.end()));
  if (!bytes || bytes->size() != length)
    return std::nullopt;
  return bytes;
}

std::optional<Pbkdf2Record> ParsePbkdf2(const std::wstring& stored) {
  const std::vector<std::wstring> fields = Split(stored, kFieldSeparator);
  if (fields.size() != kPbkdf2Fields || fields[0] != kPbkdf2Algorithm)
    return std::nullopt;
  const std::optional<std::uint64_t> iterations = ParseCount(fields[1]);
  std::optional<winapi::Bytes> salt = DecodeField(fields[2], kSaltLength);
  std::optional<winapi::Bytes> key = DecodeField(fields[3], kKeyLength);
  if (!iterations || !salt || !key)
    return std::nullopt;
  return Pbkdf2Record{*iterations, std::move(*salt), std::move(*key)};
}

std::wstring Widen(const std::string& ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

std::wstring FormatPbkdf2(const Pbkdf2Record& record) {
  return std::wstring(kPbkdf2Algorithm) + kFieldSeparator + std::to_wstring(record.iterations) +
         kFieldSeparator + Widen(Base64Encode(record.salt)) + kFieldSeparator +
         Widen(Base64Encode(record.key));
}

winapi::Bytes DeriveKey(const std::wstring& password, const winapi::Bytes& salt,
                        std::uint64_t iterations) {
  return winapi::Pbkdf2HmacSha256(winapi::ToCodePage20127(password), salt, iterations, kKeyLength);
}

// The time taken does not depend on where the keys differ, so it tells nothing of the stored key.
bool EqualInConstantTime(const winapi::Bytes& a, const winapi::Bytes& b) {
  if (a.size() != b.size())
    return false;
  std::uint8_t difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    difference |= static_cast<std::uint8_t>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

PasswordForm FormOf(const std::wstring& stored) {
  if (IsMd5Hex(stored))
    return PasswordForm::Md5;
  if (ParsePbkdf2(stored))
    return PasswordForm::Pbkdf2;
  return PasswordForm::None;
}

std::optional<std::uint64_t> Pbkdf2IterationsOf(const std::wstring& stored) {
  const std::optional<Pbkdf2Record> record = ParsePbkdf2(stored);
  if (!record)
    return std::nullopt;
  return record->iterations;
}

std::wstring HashPassword(const std::wstring& password) {
  Pbkdf2Record record;
  record.iterations = kPbkdf2Iterations;
  record.salt = winapi::RandomBytes(kSaltLength);
  record.key = DeriveKey(password, record.salt, record.iterations);
  return FormatPbkdf2(record);
}

bool VerifyPassword(const std::wstring& entry, const std::wstring& stored) {
  if (IsMd5Hex(stored))
    return MD5Hex(entry) == stored;
  const std::optional<Pbkdf2Record> record = ParsePbkdf2(stored);
  if (!record)
    return false;
  return EqualInConstantTime(DeriveKey(entry, record->salt, record->iterations), record->key);
}

}  // namespace settings
