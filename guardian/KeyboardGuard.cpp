#include "guardian/KeyboardGuard.h"

namespace guardian {

KeyboardGuard::KeyboardGuard()
    : hook_(forms::KeyboardHookThread::Start(
          [this](const winapi::KeyStroke& key) {
            return filter_.Judge(key, guarding_.load()) == KeyVerdict::Drop;
          },
          [this] { filter_.ForgetHeldKeys(); })) {
  // The rest of the guard holds without it; the shortcuts are then free.
  if (!hook_)
    OutputDebugStringW(L"StudyFence: the keyboard hook was refused; no key is filtered\n");
}

}  // namespace guardian
