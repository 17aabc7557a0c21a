#include "winapi/Win32ServiceHost.h"

#include <sddl.h>
#include <wtsapi32.h>

#include <algorithm>
#include <string>

namespace winapi {

namespace {

Win32ServiceHost* g_host = nullptr;

// Only SYSTEM and Administrators: a child's program can neither end guarding through the pipe
// nor pretend to be a guard.
constexpr wchar_t kPipeDacl[] = L"D:P(A;;GA;;;SY)(A;;GA;;;BA)";
// A client that connects and then says nothing is given up after this, so that it cannot hold
// the pipe from the guards.
constexpr DWORD kRequestTimeoutMs = 1000;
constexpr wchar_t kInteractiveDesktop[] = L"winsta0\\default";

void WINAPI ServiceMain(DWORD, LPWSTR*) {
  g_host->Main();
}

DWORD WINAPI ControlHandler(DWORD control, DWORD eventType, LPVOID eventData, LPVOID) {
  return g_host->Control(control, eventType, eventData);
}

std::wstring SidTextOfToken(HANDLE token) {
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0)
    return L"";
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
    return L"";
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
    return L"";
  UniqueHlocal owned(text);
  return text;
}

std::wstring OwnPath() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      return L"";
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// Waits for an overlapped operation on the pipe, at most `timeout`; false when it failed, timed
// out (then cancelled) or the service is stopping.
bool Complete(HANDLE pipe, OVERLAPPED& overlapped, BOOL started, HANDLE stop, DWORD timeout,
              DWORD* transferred) {
  if (!started) {
    const DWORD error = GetLastError();
    if (error == ERROR_PIPE_CONNECTED)
      return true;
    if (error != ERROR_IO_PENDING)
      return false;
  }
  const HANDLE events[] = {overlapped.hEvent, stop};
  const DWORD waited = WaitForMultipleObjects(2, events, FALSE, timeout);
  if (waited != WAIT_OBJECT_0) {
    CancelIo(pipe);
    GetOverlappedResult(pipe, &overlapped, transferred, TRUE);
    return false;
  }
  return GetOverlappedResult(pipe, &overlapped, transferred, FALSE) != FALSE;
}

}  // namespace

Win32ServiceHost::Win32ServiceHost()
    : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

Win32ServiceHost::~Win32ServiceHost() {
  if (pipeThread_.joinable()) {
    SetEvent(stop_.get());
    pipeThread_.join();
  }
  g_host = nullptr;
}

bool Win32ServiceHost::Run(ServiceLogic& logic) {
  logic_ = &logic;
  g_host = this;
  SERVICE_TABLE_ENTRYW table[] = {{const_cast<wchar_t*>(kServiceName), &ServiceMain},
                                  {nullptr, nullptr}};
  return StartServiceCtrlDispatcherW(table) != FALSE;
}

void Win32ServiceHost::Report(DWORD state, DWORD exitCode) {
  SERVICE_STATUS status{};
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status.dwCurrentState = state;
  status.dwWin32ExitCode = exitCode;
  status.dwControlsAccepted =
      state == SERVICE_RUNNING
          ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_SESSIONCHANGE
          : 0;
  status.dwWaitHint = state == SERVICE_RUNNING || state == SERVICE_STOPPED ? 0 : 3000;
  SetServiceStatus(status_, &status);
}

DWORD Win32ServiceHost::Control(DWORD control, DWORD eventType, void* eventData) {
  switch (control) {
    case SERVICE_CONTROL_INTERROGATE:
      return NO_ERROR;
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
      Report(SERVICE_STOP_PENDING);
      SetEvent(stop_.get());
      return NO_ERROR;
    case SERVICE_CONTROL_SESSIONCHANGE: {
      const auto* notification = static_cast<const WTSSESSION_NOTIFICATION*>(eventData);
      if (notification == nullptr)
        return NO_ERROR;
      // A session whose user logs on; a session that is connected again is asked too, in case
      // its logon was missed (the service started in between).
      if (eventType == WTS_SESSION_LOGON || eventType == WTS_SESSION_LOGOFF) {
        const std::lock_guard<std::mutex> hold(changesLock_);
        changes_.emplace_back(
            eventType == WTS_SESSION_LOGON ? SessionChange::Logon : SessionChange::Logoff,
            notification->dwSessionId);
        SetEvent(wake_.get());
      }
      return NO_ERROR;
    }
    default:
      return ERROR_CALL_NOT_IMPLEMENTED;
  }
}

void Win32ServiceHost::Main() {
  status_ = RegisterServiceCtrlHandlerExW(kServiceName, &ControlHandler, nullptr);
  if (status_ == nullptr)
    return;
  Report(SERVICE_START_PENDING);
  pipeThread_ = std::thread([this] { Serve(); });
  Report(SERVICE_RUNNING);
  {
    const std::lock_guard<std::mutex> hold(lock_);
    logic_->Started();
  }
  std::chrono::milliseconds wait{0};
  while (true) {
    std::vector<HANDLE> handles{stop_.get(), wake_.get()};
    {
      const std::lock_guard<std::mutex> hold(lock_);
      for (const auto& [session, process] : guards_) {
        if (handles.size() < MAXIMUM_WAIT_OBJECTS)
          handles.push_back(process.get());
      }
    }
    const DWORD waited = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                                FALSE, static_cast<DWORD>(wait.count()));
    if (waited == WAIT_OBJECT_0)
      break;
    TakeSessionChanges();
    TakeEndedGuards();
    const std::lock_guard<std::mutex> hold(lock_);
    wait = logic_->Tick();
  }
  SetEvent(stop_.get());
  if (pipeThread_.joinable())
    pipeThread_.join();
  // The guards go on: a stopped service leaves the sessions as they are, guarded.
  Report(SERVICE_STOPPED);
}

void Win32ServiceHost::TakeSessionChanges() {
  std::vector<std::pair<SessionChange, std::uint32_t>> changes;
  {
    const std::lock_guard<std::mutex> hold(changesLock_);
    changes.swap(changes_);
  }
  const std::lock_guard<std::mutex> hold(lock_);
  for (const auto& [change, session] : changes)
    logic_->SessionChanged(change, session);
}

void Win32ServiceHost::TakeEndedGuards() {
  const std::lock_guard<std::mutex> hold(lock_);
  for (auto it = guards_.begin(); it != guards_.end();) {
    if (WaitForSingleObject(it->second.get(), 0) != WAIT_OBJECT_0) {
      ++it;
      continue;
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(it->second.get(), &exitCode);
    const std::uint32_t session = it->first;
    it = guards_.erase(it);
    logic_->GuardExited(session, exitCode);
  }
}

std::vector<LoggedOnSession> Win32ServiceHost::LoggedOnSessions() {
  std::vector<DWORD> ids;
  WTS_SESSION_INFOW* info = nullptr;
  DWORD count = 0;
  if (WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &info, &count)) {
    for (DWORD i = 0; i < count; ++i)
      ids.push_back(info[i].SessionId);
    WTSFreeMemory(info);
  }
  // The console's session also where the session manager's list is missing or short (Safe Mode
  // may not run it; Wine lists none).
  const DWORD console = WTSGetActiveConsoleSessionId();
  if (console != 0xFFFFFFFF && std::find(ids.begin(), ids.end(), console) == ids.end())
    ids.push_back(console);
  std::vector<LoggedOnSession> sessions;
  for (const DWORD id : ids) {
    if (id == 0)
      continue;
    std::wstring sid = UserSidOf(id);
    if (!sid.empty())
      sessions.push_back({id, std::move(sid)});
  }
  return sessions;
}

std::wstring Win32ServiceHost::UserSidOf(std::uint32_t session) {
  UniqueHandle token;
  if (!WTSQueryUserToken(session, token.put()))
    return L"";
  return SidTextOfToken(token.get());
}

std::optional<std::uint32_t> Win32ServiceHost::StartGuard(std::uint32_t session) {
  // The service's own token, moved into the session: the guard runs as SYSTEM on the user's
  // desktop, where the user can neither end, suspend nor debug it, nor send it input.
  UniqueHandle own;
  if (!OpenProcessToken(GetCurrentProcess(),
                        TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY |
                            TOKEN_ADJUST_DEFAULT | TOKEN_ADJUST_SESSIONID,
                        own.put()))
    return std::nullopt;
  UniqueHandle token;
  if (!DuplicateTokenEx(own.get(), MAXIMUM_ALLOWED, nullptr, SecurityImpersonation, TokenPrimary,
                        token.put()))
    return std::nullopt;
  DWORD sessionId = session;
  if (!SetTokenInformation(token.get(), TokenSessionId, &sessionId, sizeof sessionId))
    return std::nullopt;
  const std::wstring path = OwnPath();
  if (path.empty())
    return std::nullopt;
  // Quoted: a path with spaces must not be read as another program followed by arguments.
  std::wstring commandLine = L"\"" + path + L"\"";
  std::wstring desktop = kInteractiveDesktop;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.lpDesktop = desktop.data();
  PROCESS_INFORMATION started{};
  // Suspended until its handle is kept: its end must be seen, however soon it comes.
  if (!CreateProcessAsUserW(token.get(), path.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                            CREATE_SUSPENDED, nullptr, nullptr, &startup, &started))
    return std::nullopt;
  UniqueHandle thread(started.hThread);
  guards_[session] = UniqueHandle(started.hProcess);
  ResumeThread(thread.get());
  // The main loop waits on the new handle from its next round.
  SetEvent(wake_.get());
  return started.dwProcessId;
}

void Win32ServiceHost::EndGuard(std::uint32_t session) {
  const auto found = guards_.find(session);
  if (found != guards_.end())
    TerminateProcess(found->second.get(), kEndedAsHungExit);
}

void Win32ServiceHost::Serve() {
  UniqueHlocal descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kPipeDacl, SDDL_REVISION_1,
                                                            descriptor.put(), nullptr))
    return;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // The first instance must be the first of its name: a pipe of that name made earlier by anyone
  // else is not ours to serve beside (its guards check who serves them).
  bool first = true;
  const auto newInstance = [&] {
    UniqueHandle pipe(CreateNamedPipeW(
        kServicePipe,
        PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
        PIPE_UNLIMITED_INSTANCES, sizeof(ServiceReply), sizeof(ServiceRequest), 0, &attributes));
    if (pipe.get() == INVALID_HANDLE_VALUE) {
      pipe.release();
      return UniqueHandle();
    }
    first = false;
    return pipe;
  };
  UniqueHandle next = newInstance();
  while (WaitForSingleObject(stop_.get(), 0) != WAIT_OBJECT_0) {
    UniqueHandle pipe = next ? std::move(next) : newInstance();
    if (!pipe) {
      // Another process holds the name, or resources are short: try again shortly.
      if (WaitForSingleObject(stop_.get(), 1000) == WAIT_OBJECT_0)
        return;
      continue;
    }
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.get();
    ResetEvent(event.get());
    DWORD transferred = 0;
    const BOOL connected = ConnectNamedPipe(pipe.get(), &overlapped);
    if (!Complete(pipe.get(), overlapped, connected, stop_.get(), INFINITE, &transferred))
      continue;
    // Listening while this one is answered: a client that finds no instance fails at once.
    next = newInstance();
    AnswerOne(pipe.get());
    DisconnectNamedPipe(pipe.get());
  }
}

void Win32ServiceHost::AnswerOne(HANDLE pipe) {
  UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ServiceRequest request;
  OVERLAPPED overlapped{};
  overlapped.hEvent = event.get();
  DWORD transferred = 0;
  const BOOL read = ReadFile(pipe, &request, sizeof request, &transferred, &overlapped);
  if (!Complete(pipe, overlapped, read, stop_.get(), kRequestTimeoutMs, &transferred) ||
      transferred != sizeof request)
    return;
  // The pipe knows who asks; a request's own word for it counts only where it cannot tell.
  ULONG client = 0;
  if (GetNamedPipeClientProcessId(pipe, &client) && client != 0)
    request.processId = client;
  ServiceReply reply;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    reply = logic_->Answer(request);
  }
  SetEvent(wake_.get());
  ResetEvent(event.get());
  const BOOL written = WriteFile(pipe, &reply, sizeof reply, &transferred, &overlapped);
  if (!Complete(pipe, overlapped, written, stop_.get(), kRequestTimeoutMs, &transferred))
    return;
  // The answer stays readable until the one who asked closes its end, which ends this read; a
  // disconnect before that would throw the answer away. Not FlushFileBuffers: it has no time limit
  // and, under Wine, does not return when the other end goes away unread.
  ResetEvent(event.get());
  char rest = 0;
  const BOOL drained = ReadFile(pipe, &rest, sizeof rest, &transferred, &overlapped);
  Complete(pipe, overlapped, drained, stop_.get(), kRequestTimeoutMs, &transferred);
}

}  // namespace winapi
