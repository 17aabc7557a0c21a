// What the system service decides for each logon session: when to start the guard there, when to
// end a guard that stopped answering, and when a session is left unguarded (the password, the
// reset, the logoff). Plain state and time, so that every decision is tested on the host; the
// service's Win32 side (winapi/Win32ServiceHost.h) reports what happens and carries out the
// actions.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace service {

using Clock = std::chrono::steady_clock;

// A guard that gave no sign of life for this long is ended and started again.
inline constexpr std::chrono::milliseconds kHungAfter{5000};
// A guard's first sign comes once its window answers, which a slow start may delay.
inline constexpr std::chrono::milliseconds kFirstSignWithin{30000};
// A guard that found another copy guarding its session ended at once; it is started again this
// much later, so that the session is guarded when that copy ends, without a loop of starts.
inline constexpr std::chrono::milliseconds kRetryAfterSecondCopy{2000};
// A start that failed (the session is still being set up, say) is tried again this much later.
inline constexpr std::chrono::milliseconds kRetryAfterFailedStart{1000};

// How the guard's process ended, from its exit code.
enum class GuardEnd { SecondCopy, Other };

struct Action {
  enum Kind { StartGuard, EndGuard } kind;
  std::uint32_t session;
};

class SessionGuards {
 public:
  // A user is logged on in the session: at logon, or found there when the service starts.
  // `guarded`: the user's account is among the guarded accounts. A new logon is guarded again
  // whatever ended guarding in an earlier one.
  void LoggedOn(std::uint32_t session, bool guarded, Clock::time_point now);
  // The user logged off: the session and anything decided for it are forgotten.
  std::vector<Action> LoggedOff(std::uint32_t session);

  void GuardStarted(std::uint32_t session, std::uint32_t processId, Clock::time_point now);
  void GuardStartFailed(std::uint32_t session, Clock::time_point now);
  // True when the guard is to be started again because it was ended against the parent's will
  // (killed, crashed, or ended hung): not after the password, the reset, a logoff or a second copy.
  bool GuardEnded(std::uint32_t session, GuardEnd end, Clock::time_point now);

  // A guard's sign of life; true when it is to end guarding (the reset asked). Unknown processes
  // (a copy started by hand) carry on and change nothing.
  bool Alive(std::uint32_t processId, Clock::time_point now);
  // The guard of that process was ended with the password: its session stays unguarded until the
  // next logon. A copy started by hand changes nothing.
  void EndedByPassword(std::uint32_t processId);
  // The administrator's reset: the session's guard ends at its next sign of life and is not
  // started again until the next logon.
  void EndGuarding(std::uint32_t session);

  // Whether the session (any session, for kAnySession) is guarded by a guard of this service other
  // than the asking process: a guard's own start asks too, and must not take itself for another.
  bool GuardedBesides(std::uint32_t session, std::uint32_t askingProcessId) const;

  // What is due now: guards to start, hung guards to end.
  std::vector<Action> Due(Clock::time_point now);
  // When Due() next has something to do without any event; nothing when only an event can.
  std::optional<Clock::time_point> NextDue() const;

 private:
  struct Session {
    bool guarded = false;
    // Ended with the password or by the reset: not guarded again in this logon.
    bool released = false;
    bool running = false;
    bool endRequested = false;
    std::uint32_t processId = 0;
    Clock::time_point started{};
    std::optional<Clock::time_point> lastSign;
    // When a guard that is not running is to be started.
    Clock::time_point startAt{};
  };
  bool Wanted(const Session& s) const { return s.guarded && !s.released; }
  std::map<std::uint32_t, Session> sessions_;
};

}  // namespace service
