// The forms in which the unlock password is stored: new passwords as a salted, slow PBKDF2 key in
// a self-describing text, and the MD5 digest text that earlier versions wrote, still accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace settings {

// "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>"
inline constexpr wchar_t kPbkdf2Algorithm[] = L"pbkdf2-sha256";
inline constexpr wchar_t kFieldSeparator = L'$';
// As slow as one check may be: it runs on the UI thread, and the guard waits for it.
inline constexpr std::uint64_t kPbkdf2Iterations = 100'000;
// A stored count above this is not one this program wrote: ten times as many already stalls the
// prompt for seconds at each check.
inline constexpr std::uint64_t kMaxPbkdf2Iterations = 1'000'000;
inline constexpr std::size_t kSaltLength = 16;
inline constexpr std::size_t kKeyLength = 32;

enum class PasswordForm {
  None,    // nothing stored, or a text of neither form
  Md5,     // 32 upper-case hex characters (MD5Hex)
  Pbkdf2,  // the self-describing PBKDF2 text
};

PasswordForm FormOf(const std::wstring& stored);

// The iteration count of a valid PBKDF2 text; nothing for any other text.
std::optional<std::uint64_t> Pbkdf2IterationsOf(const std::wstring& stored);

// The password in the PBKDF2 form, with a fresh salt. The password is taken as MD5Hex takes it
// (code page 20127), so that it stays the same password in either form. Throws
// winapi::Win32Error when the salt or the key cannot be made.
std::wstring HashPassword(const std::wstring& password);

// Whether the entry is the stored password: the MD5 form compared exactly, the PBKDF2 form
// derived with its own salt and count and compared in constant time. A text of neither form
// matches nothing. Throws winapi::Win32Error when the entry cannot be hashed.
bool VerifyPassword(const std::wstring& entry, const std::wstring& stored);

}  // namespace settings
