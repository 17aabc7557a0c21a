// The settings unit: the password digest, the registry settings store with its in-memory copy, and
// the autostart registration.
#pragma once

#include <string>

#include "winapi/Registry.h"
#include "winapi/SystemApi.h"

namespace settings {

inline constexpr wchar_t kSettingsKey[] = L"Software\\StudyFence";
inline constexpr wchar_t kPasswordValue[] = L"password";

// The stored digest held in memory; empty means no password is set.
inline std::wstring sysPassword;

// 32 upper-case hex characters: MD5 of the text converted with code page 20127.
std::wstring MD5Hex(const std::wstring& text);

// Answers empty when the key cannot be opened or the value is missing; throws winapi::Win32Error
// when the value cannot be read as a string.
std::wstring ReadParam(winapi::Registry& registry, const std::wstring& name);
// Throws winapi::Win32Error when the key cannot be opened or the value cannot be written.
void WriteParam(winapi::Registry& registry, const std::wstring& name, const std::wstring& value);

bool IsWin64(winapi::SystemApi& system);
// Throws winapi::Win32Error when enabling fails; disabling fails silently.
void SetAutoRun(winapi::Registry& registry, winapi::SystemApi& system, bool enable);

}  // namespace settings
