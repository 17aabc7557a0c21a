// A low-level keyboard hook on a thread of its own that does nothing else. Windows calls such a
// hook on the thread that set it, between that thread's messages, and removes it without a word
// once it answers later than LowLevelHooksTimeout: no busy UI thread (an unlock check takes a
// tenth of a second and more) may stand between a key and its answer. The same thread hears when
// the input goes to another desktop, where the hook sees no key. Since Windows says nothing when
// it removes the hook, the hook can be set again at any time, and is after every such switch.
#pragma once

#include <windows.h>

#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "winapi/KeyStroke.h"
#include "winapi/Win32Handles.h"

namespace forms {

class KeyboardHookThread {
 public:
  // On the hook's thread for every key: true drops it. It must answer at once, and never wait
  // for another thread.
  using Judge = std::function<bool(const winapi::KeyStroke&)>;
  // On the hook's thread when the input desktop switches (the lock screen, the Ctrl+Alt+Del
  // screen, a UAC prompt, and back).
  using DesktopSwitched = std::function<void()>;

  // The thread runs with the hook set, or null when the system refused the hook.
  static std::unique_ptr<KeyboardHookThread> Start(Judge judge, DesktopSwitched desktopSwitched);
  // Removes the hook and waits for the thread to end.
  ~KeyboardHookThread();
  // From any thread: the hook's thread sets a new hook, then removes the old one, so that no key
  // goes unjudged in between. Kept as it is when the system refuses the new one.
  void SetAgain();
  KeyboardHookThread(const KeyboardHookThread&) = delete;
  KeyboardHookThread& operator=(const KeyboardHookThread&) = delete;

 private:
  KeyboardHookThread(Judge judge, DesktopSwitched desktopSwitched)
      : judge_(std::move(judge)), desktopSwitched_(std::move(desktopSwitched)) {}

  void Run(std::promise<bool>& hooked);
  // On the hook's thread.
  void SetHookAgain();
  static HHOOK SetHook();
  static LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
  static void CALLBACK DesktopSwitchProc(HWINEVENTHOOK hook, DWORD event, HWND window,
                                         LONG objectId, LONG childId, DWORD thread, DWORD time);

  Judge judge_;
  DesktopSwitched desktopSwitched_;
  DWORD threadId_ = 0;
  // Only ever used on the hook's thread.
  winapi::UniqueHhook hook_;
  std::thread thread_;
};

}  // namespace forms
