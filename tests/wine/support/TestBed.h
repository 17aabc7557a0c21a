// What the Windows-side tests share: starting the program and the stand-ins as real processes,
// and waiting for a condition on real windows.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ProgramFile.h"
#include "winapi/Win32Handles.h"

namespace testbed {

// The id the program gives its one tray icon.
inline constexpr UINT kProgramTrayIconId = 1;

// The program's file name in this build: StudyFence.exe, or the 64-bit twin's name.
inline constexpr wchar_t kProgramExe[] = L"" STUDYFENCE_EXE_FILE;
// The developers' window probe in this build.
inline constexpr wchar_t kWindowProbeExe[] = L"" STUDYFENCE_WINDOW_PROBE_EXE_FILE;

// The folder that holds the test programs, the program and the stand-ins.
std::wstring BinDir();

// A started program; ended (if still running) when the object goes.
class Process {
 public:
  Process() = default;
  Process(const std::wstring& exe, const std::wstring& args = L"");
  // Runs beforeItRuns with the new process's id while it is still suspended, before its first
  // instruction: to watch it from the start.
  Process(const std::wstring& exe, const std::wstring& args,
          const std::function<void(DWORD processId)>& beforeItRuns);
  Process(Process&&) = default;
  Process& operator=(Process&&) = default;
  ~Process();

  bool Started() const { return static_cast<bool>(process_); }
  DWORD Id() const { return id_; }
  HANDLE Get() const { return process_.get(); }
  bool Running() const;
  // The exit code once it ended within the timeout, or STILL_ACTIVE.
  DWORD WaitForExit(std::chrono::milliseconds timeout);
  void Kill();

 private:
  winapi::UniqueHandle process_;
  DWORD id_ = 0;
};

// Polls until the condition holds or the timeout passes, pumping this thread's messages.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10),
               std::chrono::milliseconds step = std::chrono::milliseconds(50));

// Polls without pumping: for a helper thread while the UI thread is busy in a modal loop.
bool Poll(const std::function<bool()>& condition,
          std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Pumps this thread's messages for the given time.
void Pump(std::chrono::milliseconds duration);

// Waits (a second at most) until the pointer is at the point: on a busy machine the X server may
// take a press before the move sent ahead of it, and the click would land where the pointer was.
void WaitForPointerAt(POINT target);

// First visible-or-not top-level window of the process with that class (any class when null).
HWND FindProcessWindow(DWORD processId, const wchar_t* className);

bool IsTopmost(HWND hwnd);
// The process that started it, or 0 when it is not running.
DWORD ParentProcessId(DWORD processId);
// Ends a process the test did not start itself (one started through the desktop shell).
void EndProcess(DWORD processId);
// Covers the whole screen (up to the 100-pixel allowance at the bottom), as the guard wants it.
bool CoversScreen(HWND hwnd);

// A password the tests store and type, and its MD5 digest as earlier versions stored it.
inline constexpr wchar_t kSamplePassword[] = L"secret";
inline constexpr wchar_t kSampleDigest[] = L"5EBE2294ECD0E0F08EAB7690D2A6EE69";

// The sample password in the stored PBKDF2 form, made by another implementation (Python's hashlib).
inline constexpr wchar_t kSampleStored[] =
    L"pbkdf2-sha256$100000$XxyaDnOy1EhuIcfwOptY0Q==$z71sVY5LWOKm0sWY3pxfR1Mn0P0gFlcJNWsfgZfiqOI=";

// The protected store, as the program opens it: HKLM, the registry's 64-bit view in both builds.
inline constexpr wchar_t kProtectedKey[] = L"SOFTWARE\\StudyFence";
inline constexpr REGSAM kProtectedView = KEY_WOW64_64KEY;
// The machine policy's key, in the same view.
inline constexpr wchar_t kPolicyKey[] = L"SOFTWARE\\Policies\\StudyFence";
// Where earlier versions kept the settings.
inline constexpr wchar_t kPerUserKey[] = L"Software\\StudyFence";

// Stores a password digest as the program's setting, so it starts without the first-run dialog.
void StoreDigest(const wchar_t* digest);
// The stored "password" value of the protected store as text; empty when there is none.
std::wstring StoredPassword();
// RegGetValueW on a value of the protected store, in its view.
LSTATUS GetStoredValue(const wchar_t* name, DWORD flags, void* data, DWORD* bytes);
// Stores a value of the protected store as it is given.
bool StoreValue(const wchar_t* name, DWORD type, const void* data, DWORD bytes);
// Sets or removes a value of the machine policy, as an administrator's tool writes it.
bool SetPolicyValue(const wchar_t* name, DWORD type, const void* data, DWORD bytes);
bool RemovePolicyValue(const wchar_t* name);
// Stores a password in the per-user key, as an earlier version did.
void StorePerUserDigest(const wchar_t* digest);

// Stores whether the screens lock while no meeting window exists (missing means they do). Tests
// about something else that run no meeting stand-in turn it off.
void StoreLockWithoutMeeting(bool lock);

// Stores the timetable's strings and its lead time, as the setup dialog saves them.
bool StoreTimetable(const std::vector<std::wstring>& lines, DWORD leadMinutes);

// Removes the stored settings, protected, per-user and by policy, so the program starts as on a
// fresh PC.
void ClearSettings();

}  // namespace testbed
