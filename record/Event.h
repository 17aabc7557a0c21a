// What the parent's record keeps: one event, its kind and what it concerns. The kinds' numbers are
// also the event log's event IDs and the message table's (app/messages.mc): they never change.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "winapi/Record.h"

namespace record {

enum class Kind : std::uint16_t {
  GuardStarted = 1,
  GuardEnded = 2,      // why: the password, a logoff, the reset
  GuardRestarted = 3,  // by the service, after the guard was killed or hung
  LessonStarted = 10,
  LessonEnded = 11,  // number: the minutes the meeting window was in front
  MeetingFound = 20,
  MeetingLost = 21,
  MeetingPutRight = 22,  // hidden, faded or cut down, and shown again
  LookAlikeIgnored = 23,
  TaskManagerMinimised = 30,
  ProgramMinimised = 31,  // detail: the program's file name
  KeysDropped = 32,       // detail: the combination; number: how often in the minute
  MonitorCovered = 33,
  DesktopCovered = 34,
  ProgramEnded = 35,  // detail: the program's file name; it fought the lock
  WrongPassword = 40,
  PasswordWait = 41,     // detail: how long
  SettingsChanged = 50,  // detail: which
  Migrated = 51,
  Tampering = 60,  // detail: what was found
  SafeModeBoot = 61,
  Error = 70,  // detail: what failed
};

struct KindInfo {
  Kind kind;
  const char* symbol;   // as the message table names it
  const wchar_t* name;  // as the parent reads it
  winapi::EventType type;
  // Counted among the child's attempts in a day's summary.
  bool attempt;
};

std::span<const KindInfo> AllKinds();
// Null for a number that is no kind (a line written by a later version).
const KindInfo* InfoOf(std::uint16_t kind);
const KindInfo& InfoOf(Kind kind);

struct Event {
  std::uint64_t utc = 0;  // a FILETIME
  Kind kind = Kind::Error;
  std::wstring detail;
  // How many (a flood summarised, keys in a minute), or a lesson's minutes in front.
  std::uint32_t number = 1;
};

}  // namespace record
