// Plays the program a link starts: it only stays up for a while, long enough for a test to find it
// and its parent process, and then ends on its own should the test not end it first.
#include <windows.h>

namespace {
constexpr DWORD kLifetimeMs = 30000;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  Sleep(kLifetimeMs);
  return 0;
}
