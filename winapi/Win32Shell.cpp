#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <exdisp.h>
#include <shldisp.h>
#include <servprov.h>

#include "winapi/Win32Shell.h"

#include "winapi/ComOwners.h"
#include "winapi/Win32Handles.h"

namespace winapi {

namespace {

template <typename Interface>
bool Got(HRESULT result, const ComPtr<Interface>& object) {
  return SUCCEEDED(result) && object;
}

// The automation object of the shell that shows the desktop, reached through the desktop's folder
// view. It lives in the shell's process (explorer.exe), so what it starts is that process's child
// and has its rights. Empty when any step fails, for instance when no shell shows a desktop.
ComPtr<IShellDispatch2> DesktopShellDispatch(HWND& desktopWindow) {
  ComPtr<IShellWindows> windows;
  if (!Got(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER,
                            IID_PPV_ARGS(windows.put())),
           windows)) {
    return {};
  }
  UniqueVariant desktop(CSIDL_DESKTOP);
  UniqueVariant noRoot;
  LONG window = 0;
  ComPtr<IDispatch> found;
  // Answers S_FALSE, without an object, when there is no desktop window.
  if (windows->FindWindowSW(desktop.get(), noRoot.get(), SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                            found.put()) != S_OK ||
      !found) {
    return {};
  }
  desktopWindow = static_cast<HWND>(LongToHandle(window));

  ComPtr<IServiceProvider> provider;
  if (!Got(found->QueryInterface(IID_PPV_ARGS(provider.put())), provider))
    return {};
  ComPtr<IShellBrowser> browser;
  if (!Got(provider->QueryService(SID_STopLevelBrowser, IID_PPV_ARGS(browser.put())), browser))
    return {};
  ComPtr<IShellView> view;
  if (!Got(browser->QueryActiveShellView(view.put()), view))
    return {};
  ComPtr<IDispatch> background;
  if (!Got(view->GetItemObject(SVGIO_BACKGROUND, IID_PPV_ARGS(background.put())), background))
    return {};
  ComPtr<IShellFolderViewDual> folderView;
  if (!Got(background->QueryInterface(IID_PPV_ARGS(folderView.put())), folderView))
    return {};
  ComPtr<IDispatch> application;
  if (!Got(folderView->get_Application(application.put()), application))
    return {};
  ComPtr<IShellDispatch2> shell;
  if (!Got(application->QueryInterface(IID_PPV_ARGS(shell.put())), shell))
    return {};
  return shell;
}

}  // namespace

Elevation Win32Shell::TokenElevation() {
  UniqueHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
    return Elevation::Unknown;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  // The information class, not this member of the same name.
  if (!GetTokenInformation(token.get(), ::TokenElevation, &elevation, sizeof elevation, &size))
    return Elevation::Unknown;
  return elevation.TokenIsElevated != 0 ? Elevation::Elevated : Elevation::NotElevated;
}

bool Win32Shell::ShellExecuteAsDesktopUser(const wchar_t* file) {
  HWND desktopWindow = nullptr;
  ComPtr<IShellDispatch2> shell = DesktopShellDispatch(desktopWindow);
  if (!shell)
    return false;
  UniqueBstr path(SysAllocString(file));
  if (!path)
    return false;
  // The shell's process may then bring what it starts to the front. Without the permission it
  // still starts, only behind this program's windows, so a refusal is ignored.
  DWORD shellProcess = 0;
  if (GetWindowThreadProcessId(desktopWindow, &shellProcess) != 0)
    AllowSetForegroundWindow(shellProcess);

  UniqueVariant none;
  UniqueVariant show(SW_SHOWNORMAL);
  // No arguments, no directory, the default verb.
  return SUCCEEDED(
      shell->ShellExecute(path.get(), none.value(), none.value(), none.value(), show.value()));
}

bool Win32Shell::ShellExecuteW(Hwnd owner, const wchar_t* file) {
  // Values above 32 mean success.
  return reinterpret_cast<INT_PTR>(
             ::ShellExecuteW(owner, nullptr, file, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

}  // namespace winapi
