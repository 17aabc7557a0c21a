#include "support/dialogs_UserInput.h"

#include <vector>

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
  const LONG x = (r.left + r.right) / 2;
  const LONG y = (r.top + r.bottom) / 2;
  const LONG dx = x * kAbsoluteRange / (GetSystemMetrics(SM_CXSCREEN) - 1);
  const LONG dy = y * kAbsoluteRange / (GetSystemMetrics(SM_CYSCREEN) - 1);
  Send({Mouse(dx, dy, MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE), Mouse(0, 0, MOUSEEVENTF_LEFTDOWN),
        Mouse(0, 0, MOUSEEVENTF_LEFTUP)});
}

}  // namespace testbed
