// Base64 (RFC 4648, standard alphabet, with padding): how the stored password text carries its
// salt and key.
#pragma once

#include <optional>
#include <string>

#include "winapi/Digest.h"

namespace settings {

std::string Base64Encode(const winapi::Bytes& bytes);

// Only the one text that Base64Encode writes for some bytes decodes: wrong characters, missing
// or misplaced padding and stray bits in the last character answer nothing.
std::optional<winapi::Bytes> Base64Decode(const std::string& text);

}  // namespace settings
