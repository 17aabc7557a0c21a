#include "winapi/forms/Cover.h"

#include <utility>

namespace forms {

namespace {

constexpr wchar_t kClassName[] = L"TStudyFenceCover";
constexpr COLORREF kTextColour = RGB(255, 255, 255);

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TCover::TCover(std::wstring text, HFONT font) : text_(std::move(text)), font_(font) {
  CreateArgs args{kClassName};
  args.style = WS_POPUP;
  // No taskbar button, and a click neither activates it nor takes the foreground from the window
  // in front.
  args.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  args.background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  CreateHandle(args);
}

bool TCover::Place(const RECT& bounds, bool raise, HWND mayStayAbove) {
  const bool shown = Visible();
  // A z-order change costs the window manager far more than the look upwards; each tick asks.
  if (raise && shown && OnTop(mayStayAbove))
    raise = false;
  if (shown && !raise && SameRect(bounds, bounds_))
    return false;
  UINT flags = SWP_NOACTIVATE | SWP_SHOWWINDOW;
  if (!raise)
    flags |= SWP_NOZORDER;
  SetWindowPos(Handle(), HWND_TOPMOST, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top, flags);
  bounds_ = bounds;
  return raise;
}

bool TCover::OnTop(HWND mayStayAbove) const {
  const DWORD self = GetCurrentProcessId();
  for (HWND w = GetWindow(Handle(), GW_HWNDPREV); w != nullptr; w = GetWindow(w, GW_HWNDPREV)) {
    if (w == mayStayAbove || !IsWindowVisible(w))
      continue;
    RECT r{}, overlap{};
    if (!GetWindowRect(w, &r) || !IntersectRect(&overlap, &r, &bounds_))
      continue;
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process != self)
      return false;
  }
  return true;
}

void TCover::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  RECT client;
  GetClientRect(Handle(), &client);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColour);
  HGDIOBJ old = SelectObject(dc, font_);
  DrawTextW(dc, text_.c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
  EndPaint(Handle(), &ps);
}

LRESULT TCover::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      // The text stays in the middle of a moved or resized monitor.
      InvalidateRect(Handle(), nullptr, TRUE);
      return 0;
    default:
      return DefaultHandler(message, wParam, lParam);
  }
}

}  // namespace forms
