#include "winapi/forms/Form.h"

#include <algorithm>
#include <vector>

#include "winapi/forms/Application.h"
#include "winapi/forms/Boundary.h"
#include "winapi/forms/Button.h"
#include "winapi/forms/Control.h"

namespace forms {

namespace {

DWORD StyleFor(const FormDesign& design) {
  constexpr DWORD kCommon = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (design.border != BorderStyle::Dialog)
    return kCommon;
  // A window in the taskbar is expected to minimise to it.
  return kCommon | WS_CAPTION | WS_SYSMENU | (design.taskbarButton ? WS_MINIMIZEBOX : 0);
}

// Other enabled top-level windows of this thread, disabled while a modal form runs.
struct DisabledWindows {
  HWND modal;
  std::vector<HWND> windows;
};

BOOL CALLBACK DisableOne(HWND hwnd, LPARAM param) {
  auto* state = reinterpret_cast<DisabledWindows*>(param);
  return ContainErrors(
      [&] {
        if (hwnd != state->modal && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
          // Remembered first, so that a window disabled is always enabled again.
          state->windows.push_back(hwnd);
          EnableWindow(hwnd, FALSE);
        }
        return TRUE;
      },
      TRUE, "disabling a window for a modal dialog");
}

// The innermost enabled window of this thread that the owner owns, directly or through others:
// a message box over a file chooser over the form, say.
struct OwnedWindowSearch {
  HWND owner;
  int depth;
  HWND found;
};

BOOL CALLBACK FindInnermostOwned(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<OwnedWindowSearch*>(param);
  return ContainErrors(
      [&] {
        if (!IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd))
          return TRUE;
        int depth = 1;
        for (HWND up = GetWindow(hwnd, GW_OWNER); up != nullptr; up = GetWindow(up, GW_OWNER)) {
          if (up == search->owner) {
            if (depth > search->depth) {
              search->depth = depth;
              search->found = hwnd;
            }
            break;
          }
          ++depth;
        }
        return TRUE;
      },
      TRUE, "looking for a modal dialog's window");
}

}  // namespace

void Form::CreateForm(const FormDesign& design) {
  const DWORD style = StyleFor(design);
  // Exactly the tool-window style, replacing any other: no taskbar button for this window. An
  // owned window gets one only when it asks for it.
  const DWORD exStyle = design.taskbarButton ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
  RECT frame{0, 0, design.clientWidth, design.clientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int left = design.left;
  int top = design.top;
  if (design.position == Position::ScreenCenter) {
    left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }

  font_.reset(CreateFontW(design.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, design.fontFace));
  stayOnTop_ = design.stayOnTop;

  CreateArgs args{design.className};
  args.caption = design.caption.c_str();
  args.style = style;
  args.exStyle = exStyle;
  args.bounds = {left, top, left + width, top + height};
  args.parent = design.owner != nullptr ? design.owner : app_.Handle();
  args.background = design.background;
  CreateHandle(args);
  CreateControls();
}

int Form::RegisterControl(Control& control) {
  controls_.push_back(&control);
  return nextControlId_++;
}

void Form::UnregisterControl(Control& control) {
  std::erase(controls_, &control);
}

Control* Form::FindControl(HWND hwnd) const {
  if (hwnd == nullptr)
    return nullptr;
  for (Control* control : controls_) {
    if (control->Handle() == hwnd)
      return control;
  }
  return nullptr;
}

void Form::CreateControls() {
  // The dialog keys walk the tab stops in z-order, which is the order of creation.
  std::vector<Control*> ordered = controls_;
  std::stable_sort(ordered.begin(), ordered.end(), [](const Control* a, const Control* b) {
    return a->TabOrder() < b->TabOrder();
  });
  for (Control* control : ordered)
    control->CreateWindowFor(Handle(), Font());
}

void Form::DialogKey(UINT key) {
  const Control* focused = FindControl(GetFocus());
  for (Control* control : controls_) {
    auto* button = dynamic_cast<TButton*>(control);
    if (button != nullptr && button->DialogKey(key, focused))
      return;
  }
}

// The focus goes back where it was when the form was last left, else to the first tab stop.
void Form::Activated() {
  if (lastFocus_ != nullptr && IsChild(Handle(), lastFocus_) && IsWindowVisible(lastFocus_) &&
      IsWindowEnabled(lastFocus_)) {
    SetFocus(lastFocus_);
    return;
  }
  HWND focus = GetFocus();
  if (focus == nullptr || !IsChild(Handle(), focus)) {
    HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE);
    if (first != nullptr)
      SetFocus(first);
  }
}

HWND Form::ModalOwnedWindow() const {
  if (IsWindowEnabled(Handle()))
    return nullptr;
  // Not GetLastActivePopup: once the form itself was activated, Wine answers the form.
  OwnedWindowSearch search{Handle(), 0, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), &FindInnermostOwned, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void Form::Show() {
  if (!Visible()) {
    FormShow();
    ShowWindow(Handle(), SW_SHOW);
  }
  if (stayOnTop_) {
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  } else {
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  SetForegroundWindow(Handle());
}

void Form::Hide() {
  ShowWindow(Handle(), SW_HIDE);
}

void Form::Close() {
  if (inModal_) {
    ModalResult = mrCancel;
    return;
  }
  if (!Visible())
    return;
  FormClose();
  Hide();
}

int Form::ShowModal() {
  DisabledWindows disabled{Handle(), {}};
  EnumThreadWindows(GetCurrentThreadId(), &DisableOne, reinterpret_cast<LPARAM>(&disabled));

  ModalResult = mrNone;
  inModal_ = true;
  Show();
  while (ModalResult == mrNone) {
    // The loop dispatches everything, the controller's timer included, so guarding goes on.
    if (!app_.HandleMessage()) {
      ModalResult = mrCancel;
      break;
    }
  }
  inModal_ = false;

  for (HWND hwnd : disabled.windows)
    EnableWindow(hwnd, TRUE);
  FormClose();
  Hide();
  return ModalResult;
}

void Form::HideApplicationWindow() {
  winapi::WindowManager& wm = app_.WindowManager();
  wm.ShowWindow(app_.Handle(), winapi::kSwHide);
  wm.SetWindowLongW(app_.Handle(), winapi::kGwlExStyle, winapi::kWsExToolWindow);
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOWWINDOW: {
      LRESULT result = DefaultHandler(message, wParam, lParam);
      // The application window carries the taskbar button; keep it hidden and tool-styled.
      if (!app_.MainFormOnTaskBar)
        HideApplicationWindow();
      return result;
    }
    case WM_CLOSE:
      Close();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        // Disabled by a window it owns that is modal to it (a file chooser, an editor of its
        // own), the form hands the activation on to that window, as Windows does for a click:
        // activated by a SetWindowPos (the guard raises the setup dialog at every tick), it would
        // otherwise keep the keyboard from the window that takes the input.
        if (HWND modal = ModalOwnedWindow(); modal != nullptr) {
          SetActiveWindow(modal);
          return 0;
        }
        Activated();
        return 0;
      }
      if (HWND focus = GetFocus(); focus != nullptr && IsChild(Handle(), focus)) {
        lastFocus_ = focus;
      }
      break;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      HWND from = reinterpret_cast<HWND>(lParam);
      // IsDialogMessage hands on Enter and Escape that no control took as IDOK and IDCANCEL.
      if (!controls_.empty() && code == BN_CLICKED && (id == IDOK || id == IDCANCEL)) {
        DialogKey(id == IDOK ? VK_RETURN : VK_ESCAPE);
        return 0;
      }
      if (Control* control = FindControl(from)) {
        control->Notify(code);
        return 0;
      }
      OnCommand(id, code, from);
      return 0;
    }
    case WM_NOTIFY:
      if (const auto* header = reinterpret_cast<const NMHDR*>(lParam)) {
        if (Control* control = FindControl(header->hwndFrom))
          control->Notified(*header);
      }
      break;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Handle(), &ps);
      OnPaint(dc);
      EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      if (Control* control = FindControl(reinterpret_cast<HWND>(lParam))) {
        if (HBRUSH brush = control->CtlColor(reinterpret_cast<HDC>(wParam))) {
          return reinterpret_cast<LRESULT>(brush);
        }
        break;
      }
      if (message != WM_CTLCOLORSTATIC)
        break;
      if (HBRUSH brush =
              OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    default:
      break;
  }
  return DefaultHandler(message, wParam, lParam);
}

}  // namespace forms
