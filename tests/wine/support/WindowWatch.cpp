#include "support/WindowWatch.h"

#include <map>

#include "support/TestBed.h"

namespace testbed {

namespace {

// The hook callback knows only its hook: which watch it belongs to.
std::map<HWINEVENTHOOK, int*>& Counters() {
  static std::map<HWINEVENTHOOK, int*> counters;
  return counters;
}

}  // namespace

WindowWatch::~WindowWatch() {
  Counters().erase(hook_.get());
}

bool WindowWatch::Watch(DWORD processId) {
  hook_.reset(SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, &OnEvent,
                              processId, 0, WINEVENT_OUTOFCONTEXT));
  if (!hook_)
    return false;
  Counters()[hook_.get()] = &created_;
  return true;
}

int WindowWatch::Created() {
  Pump(std::chrono::milliseconds(100));
  return created_;
}

void CALLBACK WindowWatch::OnEvent(HWINEVENTHOOK hook, DWORD, HWND, LONG object, LONG child, DWORD,
                                   DWORD) {
  // Windows, not the objects inside them.
  if (object != OBJID_WINDOW || child != CHILDID_SELF)
    return;
  const auto counter = Counters().find(hook);
  if (counter != Counters().end())
    ++*counter->second;
}

}  // namespace testbed
