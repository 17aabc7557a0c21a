#include "guardian/KeyboardGuard.h"

namespace guardian {

KeyboardGuard::KeyboardGuard()
    : hook_(forms::KeyboardHookThread::Start(
          [this](const winapi::KeyStroke& key) {
            const bool drop = filter_.Judge(key, guarding_.load()) == KeyVerdict::Drop;
            if (const auto shortcut = filter_.NewlyDropped())
              dropped_[static_cast<std::size_t>(*shortcut)].fetch_add(1);
            return drop;
          },
          [this] {
            filter_.ForgetHeldKeys();
            // Not posted (a full queue), the controller's own looks find the switch within a
            // second.
            if (const HWND window = switchWindow_.load())
              static_cast<void>(PostMessageW(window, switchMessage_.load(), 0, 0));
          })) {
  // The rest of the guard holds without it; the shortcuts are then free.
  if (!hook_)
    OutputDebugStringW(L"StudyFence: the keyboard hook was refused; no key is filtered\n");
}

}  // namespace guardian

namespace guardian {

std::vector<std::pair<Shortcut, std::uint32_t>> KeyboardGuard::TakeDropped() {
  std::vector<std::pair<Shortcut, std::uint32_t>> taken;
  for (std::size_t i = 0; i < kShortcutCount; ++i) {
    if (const std::uint32_t count = dropped_[i].exchange(0); count > 0)
      taken.emplace_back(static_cast<Shortcut>(i), count);
  }
  return taken;
}

}  // namespace guardian
