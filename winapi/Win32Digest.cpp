#include <windows.h>

#include <bcrypt.h>

#include "winapi/Digest.h"

#include <limits>

#include "winapi/Error.h"
#include "winapi/Unique.h"

namespace winapi {

namespace {

constexpr UINT kCodePageUsAscii = 20127;

struct AlgorithmTraits {
  using Handle = BCRYPT_ALG_HANDLE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { BCryptCloseAlgorithmProvider(h, 0); }
};
struct HashTraits {
  using Handle = BCRYPT_HASH_HANDLE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { BCryptDestroyHash(h); }
};
using UniqueAlgorithm = Unique<AlgorithmTraits>;
using UniqueHash = Unique<HashTraits>;

// BCrypt answers an NTSTATUS; it travels as the error's code.
void Check(NTSTATUS status, const char* action) {
  if (!BCRYPT_SUCCESS(status))
    throw Win32Error(status, action);
}

}  // namespace

std::string ToCodePage20127(const std::wstring& text) {
  if (text.empty())
    return {};
  const int length = static_cast<int>(text.size());
  const int size =
      WideCharToMultiByte(kCodePageUsAscii, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size == 0)
    throw Win32Error(GetLastError(), "converting to code page 20127");
  std::string bytes(size, '\0');
  if (WideCharToMultiByte(kCodePageUsAscii, 0, text.data(), length, bytes.data(), size, nullptr,
                          nullptr) == 0) {
    throw Win32Error(GetLastError(), "converting to code page 20127");
  }
  return bytes;
}

Md5Digest Md5(const std::string& bytes) {
  if (bytes.size() > std::numeric_limits<ULONG>::max()) {
    throw Win32Error(ERROR_INVALID_PARAMETER, "hashing with MD5");
  }
  UniqueAlgorithm algorithm;
  Check(BCryptOpenAlgorithmProvider(algorithm.put(), BCRYPT_MD5_ALGORITHM, nullptr, 0),
        "opening the MD5 provider");
  // No hash object buffer: BCrypt keeps it itself (Windows 7 and later).
  UniqueHash hash;
  Check(BCryptCreateHash(algorithm.get(), hash.put(), nullptr, 0, nullptr, 0, 0),
        "creating an MD5 hash");
  // BCryptHashData does not write the input; its parameter is merely not const.
  auto* input = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
  Check(BCryptHashData(hash.get(), input, static_cast<ULONG>(bytes.size()), 0), "hashing with MD5");
  Md5Digest digest{};
  Check(BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0),
        "finishing the MD5 hash");
  return digest;
}

Bytes Pbkdf2HmacSha256(const std::string& password, const Bytes& salt, std::uint64_t iterations,
                       std::size_t keyLength) {
  constexpr auto kMaxLength = std::numeric_limits<ULONG>::max();
  if (password.size() > kMaxLength || salt.size() > kMaxLength || keyLength > kMaxLength ||
      iterations == 0) {
    throw Win32Error(ERROR_INVALID_PARAMETER, "deriving a key with PBKDF2");
  }
  // PBKDF2 wants the pseudo-random function as an HMAC provider.
  UniqueAlgorithm prf;
  Check(BCryptOpenAlgorithmProvider(prf.put(), BCRYPT_SHA256_ALGORITHM, nullptr,
                                    BCRYPT_ALG_HANDLE_HMAC_FLAG),
        "opening the HMAC-SHA256 provider");
  // Neither input is written; the parameters are merely not const.
  auto* passwordBytes = reinterpret_cast<PUCHAR>(const_cast<char*>(password.data()));
  auto* saltBytes = const_cast<PUCHAR>(salt.data());
  Bytes key(keyLength);
  Check(BCryptDeriveKeyPBKDF2(prf.get(), passwordBytes, static_cast<ULONG>(password.size()),
                              saltBytes, static_cast<ULONG>(salt.size()), iterations, key.data(),
                              static_cast<ULONG>(key.size()), 0),
        "deriving a key with PBKDF2");
  return key;
}

Bytes RandomBytes(std::size_t count) {
  if (count > std::numeric_limits<ULONG>::max())
    throw Win32Error(ERROR_INVALID_PARAMETER, "generating random bytes");
  Bytes bytes(count);
  Check(BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG),
        "generating random bytes");
  return bytes;
}

}  // namespace winapi
