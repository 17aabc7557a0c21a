// What an installer (the NSIS one or the MSI) leaves on the PC, read apart from the installer
// under test: the Start-menu shortcuts, the event log source, Safe Mode's lists and the service.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <filesystem>
#include <optional>
#include <string>

namespace testbed {

std::filesystem::path KnownFolder(REFKNOWNFOLDERID id);
// Program Files of programs of this build's kind: the 32-bit folder for the 32-bit product.
std::filesystem::path ExpectedInstallFolder();
std::filesystem::path ShortcutPath();
std::filesystem::path ResetShortcutPath();

struct Shortcut {
  std::wstring target;
  std::wstring arguments;
  bool operator==(const Shortcut&) const = default;
};
// Where the shortcut leads and with what; empty when it cannot be read. COM must be initialised.
Shortcut ReadShortcut(const std::filesystem::path& shortcut);

// Safe Mode's lists of the services it starts, without and with networking.
inline constexpr const wchar_t* kSafeBootLists[] = {L"Minimal", L"Network"};
inline constexpr wchar_t kSafeBootKind[] = L"Service";
// The entry's default value, in the registry's 64-bit view; nothing without the entry.
std::optional<std::wstring> SafeBootEntry(const wchar_t* list);
void DeleteSafeBootEntry(const wchar_t* list);

// The record's event log source; not redirected, the same key for both builds.
bool EventSourceExists();
// As stored: the event log expands it when it reads it.
std::optional<std::wstring> EventMessageFile();
std::optional<DWORD> EventTypesSupported();
void DeleteEventSource();

bool ServiceRunning();
// Deleted, or marked for deletion until the last handle to it is closed.
bool ServiceGone();

}  // namespace testbed
