#include "support/KeyRecorder.h"

#include <chrono>

#include "support/TestBed.h"
#include "support/Xdotool.h"

namespace testbed {

using namespace std::chrono_literals;

namespace {

constexpr wchar_t kClassName[] = L"KeyRecorder";
constexpr wchar_t kMarkerKey[] = L"F9";
constexpr UINT kMarkerVk = VK_F9;
constexpr int kSize = 400;
constexpr auto kFocusWait = std::chrono::seconds(10);
constexpr auto kFocusKept = std::chrono::milliseconds(500);

bool IsPress(UINT message) {
  return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

bool IsRelease(UINT message) {
  return message == WM_KEYUP || message == WM_SYSKEYUP;
}

}  // namespace

KeyRecorder::KeyRecorder() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClassName;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // Already registered by an earlier recorder: fine.
  RegisterClassW(&wc);
  window_.reset(CreateWindowExW(0, kClassName, L"key recorder", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                100, 100, kSize, kSize, nullptr, nullptr, wc.hInstance, nullptr));
  SetWindowLongPtrW(Handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

bool KeyRecorder::TakeFocus() {
  // Without a window manager the X server may give the keys to the window under the pointer.
  const POINT centre{100 + kSize / 2, 100 + kSize / 2};
  RunXdotool(L"mousemove " + std::to_wstring(centre.x) + L" " + std::to_wstring(centre.y));
  const auto focused = [&] { return GetForegroundWindow() == Handle() && GetFocus() == Handle(); };
  // A program that is still starting may take the foreground back once more (a dialog that
  // shows itself activates itself): the focus counts once it has stayed a while.
  const auto deadline = std::chrono::steady_clock::now() + kFocusWait;
  while (std::chrono::steady_clock::now() < deadline) {
    SetForegroundWindow(Handle());
    SetFocus(Handle());
    if (WaitUntil(focused, 2s) && !WaitUntil([&] { return !focused(); }, kFocusKept))
      return true;
  }
  return false;
}

bool KeyRecorder::Type(const std::wstring& keys) {
  received_.clear();
  if (!RunXdotool(L"key " + keys + L" " + kMarkerKey))
    return false;
  const bool arrived = WaitUntil([&] { return MarkerArrived(); });
  // The marker is no key of the case.
  std::erase_if(received_, [](const Message& m) { return m.virtualKey == kMarkerVk; });
  return arrived;
}

bool KeyRecorder::MarkerArrived() const {
  for (const Message& m : received_) {
    if (IsRelease(m.message) && m.virtualKey == kMarkerVk)
      return true;
  }
  return false;
}

bool KeyRecorder::Received(UINT virtualKey) const {
  for (const Message& m : received_) {
    if (IsPress(m.message) && m.virtualKey == virtualKey)
      return true;
  }
  return false;
}

std::string KeyRecorder::Log() const {
  std::string log;
  for (const Message& m : received_) {
    log += IsPress(m.message) ? " down " : " up ";
    log += std::to_string(m.virtualKey);
  }
  return log.empty() ? " nothing" : log;
}

LRESULT CALLBACK KeyRecorder::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<KeyRecorder*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (IsPress(message) || IsRelease(message)) {
    if (self != nullptr)
      self->received_.push_back({message, static_cast<UINT>(wParam)});
    // Recorded only: Alt+F4 would close the window, Alt alone open its menu.
    return 0;
  }
  if (message == WM_SYSCHAR)
    return 0;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace testbed
