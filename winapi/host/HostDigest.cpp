// The host build's stand-in for the platform digest, so that host tests can compute the digests the
// program stores. MD5 comes from OpenSSL. The conversion reproduces code page 20127 for ASCII and
// for everything it turns into "?" (CJK among it); the platform's best-fit letters ("é" becomes
// "e") are not reproduced, so only digests of such texts differ from the program's.
#include "winapi/Digest.h"

#include <openssl/evp.h>

#include "winapi/Error.h"

namespace winapi {

namespace {

constexpr wchar_t kLastAscii = 0x7F;
constexpr wchar_t kLastBmp = 0xFFFF;
constexpr long kOpenSslFailure = -1;

}  // namespace

std::string ToCodePage20127(const std::wstring& text) {
  std::string bytes;
  for (wchar_t c : text) {
    if (c >= 0 && c <= kLastAscii) {
      bytes += static_cast<char>(c);
    } else {
      // Windows sees a character beyond the BMP as two UTF-16 units, each replaced on its own.
      bytes += static_cast<unsigned long>(c) > kLastBmp ? "??" : "?";
    }
  }
  return bytes;
}

Md5Digest Md5(const std::string& bytes) {
  Md5Digest digest{};
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
      size != digest.size()) {
    throw Win32Error(kOpenSslFailure, "hashing with MD5");
  }
  return digest;
}

}  // namespace winapi
