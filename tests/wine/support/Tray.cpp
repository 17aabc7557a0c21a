#include "support/Tray.h"

#include <commctrl.h>

#include <cstdint>
#include <string>

#include "support/TestBed.h"
#include "support/Xdotool.h"
#include "winapi/Win32Handles.h"

namespace testbed {

namespace {

constexpr wchar_t kWineTrayClass[] = L"__winex11_standalone_tray";
constexpr wchar_t kWineTrayIconClass[] = L"__winex11_tray_icon";
constexpr wchar_t kMenuClass[] = L"#32768";

BOOL CALLBACK CollectTrayIcon(HWND hwnd, LPARAM param) {
  if (HasClass(hwnd, kWineTrayIconClass) && IsWindowVisible(hwnd)) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  }
  return TRUE;
}

struct MenuSearch {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK MatchMenu(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<MenuSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->processId || !HasClass(hwnd, kMenuClass) || !IsWindowVisible(hwnd))
    return TRUE;
  search->found = hwnd;
  return FALSE;
}

constexpr wchar_t kTooltipClass[] = L"tooltips_class32";

BOOL CALLBACK CollectTooltip(HWND hwnd, LPARAM param) {
  if (HasClass(hwnd, kTooltipClass))
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

// A page in another process, for messages whose structures must lie in the receiver's memory.
class RemotePage {
 public:
  explicit RemotePage(HANDLE process)
      : process_(process),
        base_(static_cast<char*>(
            VirtualAllocEx(process, nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}
  ~RemotePage() {
    if (base_ != nullptr)
      VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
  }
  RemotePage(const RemotePage&) = delete;
  RemotePage& operator=(const RemotePage&) = delete;

  static constexpr SIZE_T kSize = 4096;
  static constexpr SIZE_T kTextOffset = 1024;
  char* Base() const { return base_; }
  bool Write(SIZE_T offset, const void* data, SIZE_T bytes) {
    return WriteProcessMemory(process_, base_ + offset, data, bytes, nullptr) != FALSE;
  }
  bool Read(SIZE_T offset, void* data, SIZE_T bytes) {
    return ReadProcessMemory(process_, base_ + offset, data, bytes, nullptr) != FALSE;
  }

 private:
  HANDLE process_;
  char* base_;
};

// TTTOOLINFOW as a 64-bit process lays it out, for a 32-bit test reading the tray of a 64-bit
// explorer (Wine's WoW64 prefix): the tooltip reads the structure in its own layout.
struct ToolInfo64 {
  UINT cbSize;
  UINT uFlags;
  std::uint64_t hwnd;
  std::uint64_t uId;
  RECT rect;
  std::uint64_t hinst;
  std::uint64_t lpszText;
  std::uint64_t lParam;
  std::uint64_t lpReserved;
};

bool IsWow64(HANDLE process) {
  BOOL wow64 = FALSE;
  return IsWow64Process(process, &wow64) && wow64;
}

// Asks for a tool's text through the page: the tool's structure is written there in the layout
// `Info` has, its text comes back at the page's text offset.
template <typename Info, typename Pointer>
void ReadTexts(HWND tooltip, RemotePage& page, std::vector<std::wstring>& texts) {
  const auto tools = static_cast<int>(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
  for (int i = 0; i < tools; ++i) {
    Info info{};
    info.cbSize = sizeof info;
    if (!page.Write(0, &info, sizeof info) ||
        !SendMessageW(tooltip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(page.Base())) ||
        !page.Read(0, &info, sizeof info))
      continue;
    info.lpszText = reinterpret_cast<Pointer>(page.Base() + RemotePage::kTextOffset);
    wchar_t text[256] = {};
    if (!page.Write(0, &info, sizeof info))
      continue;
    SendMessageW(tooltip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(page.Base()));
    if (page.Read(RemotePage::kTextOffset, text, sizeof text - sizeof(wchar_t)))
      texts.emplace_back(text);
  }
}

// The text of each tool of a tooltip window of another process.
void ReadTooltipTexts(HWND tooltip, std::vector<std::wstring>& texts) {
  DWORD pid = 0;
  GetWindowThreadProcessId(tooltip, &pid);
  winapi::UniqueHandle process(OpenProcess(
      PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_LIMITED_INFORMATION,
      FALSE, pid));
  if (!process)
    return;
  RemotePage page(process.get());
  if (page.Base() == nullptr)
    return;
  if (IsWow64(GetCurrentProcess()) && !IsWow64(process.get()))
    ReadTexts<ToolInfo64, std::uint64_t>(tooltip, page, texts);
  else
    ReadTexts<TTTOOLINFOW, wchar_t*>(tooltip, page, texts);
}

}  // namespace

std::vector<std::wstring> WineTrayHints() {
  std::vector<HWND> tooltips;
  EnumWindows(&CollectTooltip, reinterpret_cast<LPARAM>(&tooltips));
  std::vector<std::wstring> hints;
  for (HWND tooltip : tooltips)
    ReadTooltipTexts(tooltip, hints);
  return hints;
}

bool HasClass(HWND hwnd, const wchar_t* className) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return lstrcmpiW(name, className) == 0;
}

void RaiseWineTray() {
  SetWindowPos(FindWindowW(kWineTrayClass, nullptr), HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

std::vector<HWND> WineTrayIcons() {
  std::vector<HWND> icons;
  HWND tray = FindWindowW(kWineTrayClass, nullptr);
  if (tray != nullptr && IsWindowVisible(tray))
    EnumChildWindows(tray, &CollectTrayIcon, reinterpret_cast<LPARAM>(&icons));
  return icons;
}

bool XdotoolClick(POINT at, int button) {
  const std::wstring move = L"mousemove " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y);
  // On a busy machine the X server may take the press before the move, and the click would land
  // where the pointer was: the press waits until the pointer is there (and moves it there again).
  if (!RunXdotool(move))
    return false;
  WaitForPointerAt(at);
  return RunXdotool(move + L" click " + std::to_wstring(button));
}

POINT Centre(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

HWND MenuWindowOf(DWORD processId) {
  MenuSearch search{processId, nullptr};
  EnumWindows(&MatchMenu, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND OpenTrayMenu(DWORD processId) {
  HWND menu = nullptr;
  for (int attempt = 0; attempt < 3 && menu == nullptr; ++attempt) {
    RaiseWineTray();
    const std::vector<HWND> icons = WineTrayIcons();
    if (icons.size() != 1 || !XdotoolClick(Centre(icons[0]), kRightButton))
      return nullptr;
    WaitUntil([&] { return (menu = MenuWindowOf(processId)) != nullptr; }, std::chrono::seconds(3));
  }
  return menu;
}

HWND CoveringDuring(HWND window, std::chrono::milliseconds duration) {
  const POINT centre = Centre(window);
  HWND covering = nullptr;
  WaitUntil(
      [&] {
        HWND at = WindowFromPoint(centre);
        if (at != window && covering == nullptr)
          covering = at;
        return false;
      },
      duration);
  return covering;
}

}  // namespace testbed
