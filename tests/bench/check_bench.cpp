// The cost of one unlock check, as the prompt's OK button runs it on the UI thread: the stored
// PBKDF2 form derived again with the system's provider. Median and slowest over many checks.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fakes/FakeRegistry.h"
#include "settings/PasswordHash.h"
#include "settings/Settings.h"
#include "settings/StoredPassword.h"
#include "winapi/Win32Clock.h"

namespace {
constexpr wchar_t kPassword[] = L"secret";
constexpr int kDefaultChecks = 20;
}  // namespace

int main(int argc, char** argv) {
  const int checks = argc > 1 ? std::atoi(argv[1]) : kDefaultChecks;
  // In memory: only the derivation is measured, and no store is touched.
  fakes::FakeRegistry registry;
  settings::Settings inForce(registry);
  inForce.SavePassword(settings::HashPassword(kPassword));
  winapi::Win32Clock clock;

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> ms;
  for (int i = 0; i < checks; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const bool unlocked = settings::CheckPassword(kPassword, inForce, clock.Now()) ==
                          settings::UnlockAnswer::Unlocked;
    QueryPerformanceCounter(&end);
    if (!unlocked) {
      std::fprintf(stderr, "the password did not unlock its own stored form\n");
      return 1;
    }
    ms.push_back(1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart);
  }
  std::sort(ms.begin(), ms.end());
  std::printf(
      "Unlock check (PBKDF2-HMAC-SHA256, %llu iterations) over %d checks: median %.1f ms, "
      "max %.1f ms\n",
      static_cast<unsigned long long>(settings::kPbkdf2Iterations), checks, ms[ms.size() / 2],
      ms.back());
  return 0;
}
