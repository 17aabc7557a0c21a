#include "support/dialogs_UserInput.h"

#include <vector>

#include "support/TestBed.h"

namespace testbed {

namespace {

// SendInput's absolute coordinates run from 0 to this over the primary screen.
constexpr LONG kAbsoluteRange = 65535;

INPUT Key(WORD vk, WORD scan, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = scan;
  input.ki.dwFlags = flags;
  return input;
}

INPUT Mouse(LONG dx, LONG dy, DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = dx;
  input.mi.dy = dy;
  input.mi.dwFlags = flags;
  return input;
}

void Send(std::vector<INPUT> inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  // Lets the target's thread take the input in before the next step reads the result.
  Sleep(50);
}

}  // namespace

void TypeText(const std::wstring& text) {
  std::vector<INPUT> inputs;
  for (wchar_t c : text) {
    inputs.push_back(Key(0, c, KEYEVENTF_UNICODE));
    inputs.push_back(Key(0, c, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
  }
  Send(std::move(inputs));
}

void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD vk : keys)
    inputs.push_back(Key(vk, 0, 0));
  for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) {
    inputs.push_back(Key(*it, 0, KEYEVENTF_KEYUP));
  }
  Send(std::move(inputs));
}

void ClickOn(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void ClickAt(POINT target) {
  const LONG dx = target.x * kAbsoluteRange / (GetSystemMetrics(SM_CXSCREEN) - 1);
  const LONG dy = target.y * kAbsoluteRange / (GetSystemMetrics(SM_CYSCREEN) - 1);
  constexpr DWORD kAt = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  // On a busy machine the X server may take the press before the move: the click would land
  // where the pointer was. So the press waits until the pointer is there, and names the place too.
  Send({Mouse(dx, dy, kAt)});
  WaitForPointerAt(target);
  Send({Mouse(dx, dy, kAt | MOUSEEVENTF_LEFTDOWN), Mouse(dx, dy, kAt | MOUSEEVENTF_LEFTUP)});
}

}  // namespace testbed
