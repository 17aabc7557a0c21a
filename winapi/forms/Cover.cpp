#include "winapi/forms/Cover.h"

#include "winapi/Win32Cloak.h"

namespace forms {

namespace {

constexpr wchar_t kClassName[] = L"TStudyFenceCover";
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr int kButtonId = 1;
constexpr int kButtonWidth = 160;
constexpr int kButtonHeight = 40;
// Between the middle, where the line ends, and the button.
constexpr int kButtonGap = 24;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TCover::TCover(HFONT lineFont, HFONT buttonFont) : lineFont_(lineFont) {
  CreateArgs args{kClassName};
  args.style = WS_POPUP;
  // No taskbar button, and a click neither activates it nor takes the foreground from the window
  // in front.
  args.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  args.background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  CreateHandle(args);
  // Hidden and disabled, as Show starts from.
  button_ = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_DISABLED | BS_PUSHBUTTON, 0, 0,
                            kButtonWidth, kButtonHeight, Handle(),
                            reinterpret_cast<HMENU>(kButtonId), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont), FALSE);
}

void TCover::Show(const wchar_t* line, const wchar_t* button, bool buttonEnabled) {
  const bool buttonShown = button[0] != L'\0';
  if (line != line_ || buttonShown != !buttonCaption_.empty()) {
    line_ = line;
    SetWindowTextW(Handle(), line_.c_str());
    // The line moves up to make room for the button.
    InvalidateRect(Handle(), nullptr, TRUE);
  }
  if (button != buttonCaption_) {
    buttonCaption_ = button;
    SetWindowTextW(button_, buttonCaption_.c_str());
    LayOutButton();
    ShowWindow(button_, buttonShown ? SW_SHOWNA : SW_HIDE);
  }
  if (buttonEnabled != buttonEnabled_) {
    buttonEnabled_ = buttonEnabled;
    EnableWindow(button_, buttonEnabled_ ? TRUE : FALSE);
  }
}

void TCover::LayOutButton() {
  RECT client;
  GetClientRect(Handle(), &client);
  SetWindowPos(button_, nullptr, (client.right - kButtonWidth) / 2, client.bottom / 2 + kButtonGap,
               kButtonWidth, kButtonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TCover::Place(const RECT& bounds, bool raise, HWND mayStayAbove, bool mayStayAboveOnTop) {
  const bool shown = Visible();
  // A z-order change costs the window manager far more than the look upwards; each tick asks.
  if (raise && shown && OnTop(mayStayAbove, mayStayAboveOnTop))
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

bool TCover::OnTop(HWND mayStayAbove, bool mayStayAboveOnTop) const {
  const DWORD self = GetCurrentProcessId();
  for (HWND w = GetWindow(Handle(), GW_HWNDPREV); w != nullptr; w = GetWindow(w, GW_HWNDPREV)) {
    // Seen at the top by the caller just now: nothing lies above it, and the look stops here.
    if (w == mayStayAbove && mayStayAboveOnTop)
      return true;
    // A cloaked window (on another virtual desktop, say) covers nothing.
    if (w == mayStayAbove || !IsWindowVisible(w) || winapi::IsCloaked(w))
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
  HGDIOBJ old = SelectObject(dc, lineFont_);
  UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (!buttonCaption_.empty()) {
    // Above the middle, with the button below it.
    client.bottom /= 2;
    format = DT_CENTER | DT_BOTTOM | DT_SINGLELINE;
  }
  DrawTextW(dc, line_.c_str(), -1, &client, format);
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
      // The text and the button stay in the middle of a moved or resized monitor.
      LayOutButton();
      InvalidateRect(Handle(), nullptr, TRUE);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED && OnButtonClick)
        OnButtonClick();
      return 0;
    default:
      return DefaultHandler(message, wParam, lParam);
  }
}

}  // namespace forms
