// What the About box tells of the program: set these for a release.
#pragma once

namespace settings {

inline constexpr wchar_t kProductName[] = L"StudyFence";
inline constexpr wchar_t kVersionText[] = L"Version: 0.1";
inline constexpr wchar_t kHomepageUrl[] = L"https://studyfence.example.org/";
inline constexpr wchar_t kCreditLine[] = L"StudyFence 开发组 制作";

}  // namespace settings
