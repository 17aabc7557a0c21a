// The keyboard filter at work: the low-level hook on a thread of its own judges every key with the
// filter, while the controller's tick says whether the guard is on.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "guardian/KeyFilter.h"
#include "winapi/forms/KeyboardHookThread.h"

namespace guardian {

class KeyboardGuard {
 public:
  // Off until told otherwise.
  KeyboardGuard();

  // From any thread; the hook goes by it from the next key on.
  void SetGuarding(bool on) { guarding_.store(on); }
  // False when the system refused the hook: then every key passes.
  bool Hooked() const { return hook_ != nullptr; }
  // The hook set again (a new one first, then the old one removed): Windows removes a hook that
  // answered late too often without a word, and nothing tells that it did.
  void SetAgain() {
    if (hook_)
      hook_->SetAgain();
  }
  // From then on each switch of the input desktop is posted to that window as `message`, from
  // the hook's thread.
  void TellDesktopSwitches(HWND window, UINT message) {
    switchMessage_.store(message);
    switchWindow_.store(window);
  }
  // The presses dropped since the last call, by shortcut (those with none left out); for the
  // record, from the UI thread, while the hook's thread goes on counting without waiting.
  std::vector<std::pair<Shortcut, std::uint32_t>> TakeDropped();

 private:
  std::atomic<bool> guarding_{false};
  // Only ever used on the hook's thread.
  KeyFilter filter_;
  std::array<std::atomic<std::uint32_t>, kShortcutCount> dropped_{};
  std::atomic<UINT> switchMessage_{0};
  std::atomic<HWND> switchWindow_{nullptr};
  // Last: the thread ends before the filter and the flag go.
  std::unique_ptr<forms::KeyboardHookThread> hook_;
};

}  // namespace guardian
