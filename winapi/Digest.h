// The platform's part of the password digest: the code page 20127 conversion and MD5. The Windows
// build uses the system's own (Win32Digest.cpp); the host build a stand-in for its tests
// (host/HostDigest.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace winapi {

using Md5Digest = std::array<std::uint8_t, 16>;

// The text in code page 20127 (US-ASCII) with the default conversion flags: what the code page
// cannot hold becomes a best-fit character or "?". Throws winapi::Win32Error on failure.
std::string ToCodePage20127(const std::wstring& text);

// MD5 (RFC 1321) of the bytes. Throws winapi::Win32Error on failure.
Md5Digest Md5(const std::string& bytes);

}  // namespace winapi
