// The host build's stand-in for the platform digest, so that host tests can compute the digests the
// program stores. MD5, PBKDF2 and the random bytes come from OpenSSL. The conversion reproduces
// code page 20127 for ASCII and for everything it turns into "?" (CJK among it); the platform's
// best-fit letters ("é" becomes "e") are not reproduced, so only digests of such texts differ from
// the program's.
#include "winapi/Digest.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>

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

Bytes Pbkdf2HmacSha256(const std::string& password, const Bytes& salt, std::uint64_t iterations,
                       std::size_t keyLength) {
  constexpr auto kMaxInt = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  if (iterations == 0 || iterations > kMaxInt || salt.size() > kMaxInt || keyLength > kMaxInt ||
      password.size() > kMaxInt) {
    throw Win32Error(kOpenSslFailure, "deriving a key with PBKDF2");
  }
  Bytes key(keyLength);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                        static_cast<int>(key.size()), key.data()) != 1) {
    throw Win32Error(kOpenSslFailure, "deriving a key with PBKDF2");
  }
  return key;
}

Bytes RandomBytes(std::size_t count) {
  Bytes bytes(count);
  if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw Win32Error(kOpenSslFailure, "generating random bytes");
  }
  return bytes;
}

}  // namespace winapi
