// The platform's part of the password digest: the code page 20127 conversion, MD5, PBKDF2 and
// random bytes. The Windows build uses the system's own (Win32Digest.cpp); the host build a
// stand-in for its tests (host/HostDigest.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace winapi {

using Md5Digest = std::array<std::uint8_t, 16>;

// The text in code page 20127 (US-ASCII) with the default conversion flags: what the code page
// cannot hold becomes a best-fit character or "?". Throws winapi::Win32Error on failure.
std::string ToCodePage20127(const std::wstring& text);

// MD5 (RFC 1321) of the bytes. Throws winapi::Win32Error on failure.
Md5Digest Md5(const std::string& bytes);

using Bytes = std::vector<std::uint8_t>;

// PBKDF2 (RFC 8018) with HMAC-SHA256: a key of keyLength bytes. Throws winapi::Win32Error on
// failure.
Bytes Pbkdf2HmacSha256(const std::string& password, const Bytes& salt, std::uint64_t iterations,
                       std::size_t keyLength);

// Bytes from the system's cryptographic random number generator. Throws winapi::Win32Error on
// failure.
Bytes RandomBytes(std::size_t count);

}  // namespace winapi
