// UTF-8 for the record's files, on every build: wchar_t is UTF-16 on Windows and UTF-32 on the
// host. A malformed sequence reads as U+FFFD, so a damaged line is still shown.
#pragma once

#include <string>
#include <string_view>

namespace record {

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

}  // namespace record
