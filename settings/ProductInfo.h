// What the About box tells of the program; the version is set in CMakeLists.txt.
#pragma once

#include "Version.h"

namespace settings {

inline constexpr wchar_t kProductName[] = L"StudyFence";
inline constexpr wchar_t kVersionText[] = L"Version: " STUDYFENCE_VERSION;
inline constexpr wchar_t kHomepageUrl[] = L"https://studyfence.example.org/";
inline constexpr wchar_t kCreditLine[] = L"StudyFence 开发组 制作";

}  // namespace settings
