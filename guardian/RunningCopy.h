// Whether this start is a second copy that must end at once, or the guard that must run, decided
// from plain facts about each window of the running copies' class; and the ending of the running
// copies for the administrator's reset. A held name or a window of the class is anyone's to make,
// and any program can be named StudyFence.exe; an elevated process of that name is not: a child
// with a standard account can neither start the elevated guard nor any other elevated program.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "winapi/CopyChannel.h"

namespace guardian {

struct CopyCandidate {
  // The window's process's executable, in full; empty when unknown.
  std::wstring imagePath;
  bool elevated = false;
  // It answered the question "is a copy running?" in time.
  bool answered = false;
};

// The executable's file name is the program's or its 64-bit twin's, in any case.
bool IsProgramImage(const std::wstring& imagePath);
// A window that may be a running copy: only such a window is asked, and only its answer counts.
bool IsTrustedCopy(const CopyCandidate& candidate);

struct StartFacts {
  // Another process holds the single-instance name that earlier versions and their installers go
  // by. Noted, never decisive: any program may create that name first.
  bool oneCopyNameHeld = false;
  std::vector<CopyCandidate> candidates;
  // The system service answered that a guard of its own guards this session: it runs as SYSTEM,
  // in this session but beyond the reach of this copy's window survey.
  bool serviceGuardsSession = false;
};

enum class StartDecision { Run, EndAsSecondCopy };

// Ends only when a trusted copy or the service answered: anything less, and this copy guards.
StartDecision DecideStart(const StartFacts& facts);

// The windows of the class with their processes' facts. Each trusted one is asked, no other, up
// to the first that answers.
std::vector<CopyCandidate> SurveyRunningCopies(winapi::CopyChannel& channel);

// Asks every trusted copy to end guarding and waits up to the timeout for each one's process to
// end. True when none is left running, also when none was running.
bool EndRunningCopies(winapi::CopyChannel& channel, std::chrono::milliseconds timeout);

}  // namespace guardian
