#include "winapi/forms/WinEventHook.h"

#include <unordered_map>

#include "winapi/forms/Boundary.h"

namespace forms {

namespace {

// The callback gets no user pointer, only its hook's handle. Out-of-context callbacks run on the
// thread that set the hook, so each thread keeps the owners of its own hooks.
std::unordered_map<HWINEVENTHOOK, TWinEventHook*>& Owners() {
  thread_local std::unordered_map<HWINEVENTHOOK, TWinEventHook*> owners;
  return owners;
}

}  // namespace

TWinEventHook::TWinEventHook(DWORD event, Handler handler)
    : handler_(std::move(handler)),
      hook_(SetWinEventHook(event, event, nullptr, &TWinEventHook::Callback, 0, 0,
                            WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS)) {
  // Queued events reach the callback only once this thread waits for messages, after this.
  if (hook_)
    Owners()[hook_.get()] = this;
}

TWinEventHook::~TWinEventHook() {
  if (hook_)
    Owners().erase(hook_.get());
}

void CALLBACK TWinEventHook::Callback(HWINEVENTHOOK hook, DWORD, HWND window, LONG objectId,
                                      LONG childId, DWORD, DWORD) {
  if (objectId != OBJID_WINDOW || childId != CHILDID_SELF || window == nullptr)
    return;
  ContainErrors(
      [&] {
        auto owner = Owners().find(hook);
        // An event queued before its hook was removed.
        if (owner != Owners().end())
          owner->second->handler_(window);
        return 0;
      },
      0, "handling a window event");
}

}  // namespace forms
