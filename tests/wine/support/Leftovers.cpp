#include "support/Leftovers.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>

#include "support/Service.h"
#include "support/TestBed.h"
#include "winapi/Win32Handles.h"

namespace testbed {

namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* kLeftoverExes[] = {
    kProgramExe,         L"meeting_standin.exe", L"taskmgr_standin.exe", L"browser_standin.exe",
    L"copy_standin.exe",
};

bool IsLeftoverExe(const wchar_t* exe) {
  for (const wchar_t* name : kLeftoverExes) {
    if (CompareStringOrdinal(exe, -1, name, -1, TRUE) == CSTR_EQUAL)
      return true;
  }
  return false;
}

class LeftoversEnded final : public testing::Environment {
 public:
  void SetUp() override {
    if (!Leftovers().empty() || ServiceState() != 0)
      EndLeftovers();
  }
};

}  // namespace

std::vector<DWORD> ProcessesWhere(bool (*named)(const wchar_t* exe)) {
  std::vector<DWORD> ids;
  winapi::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (snapshot.get() == INVALID_HANDLE_VALUE) {
    snapshot.release();
    return ids;
  }
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID != GetCurrentProcessId() && named(entry.szExeFile))
      ids.push_back(entry.th32ProcessID);
  }
  return ids;
}

std::vector<DWORD> Leftovers() {
  return ProcessesWhere(&IsLeftoverExe);
}

void EndLeftovers() {
  // First the service, which would start its guards again.
  RemoveService();
  for (const DWORD id : Leftovers())
    EndProcess(id);
  Poll([] { return Leftovers().empty(); }, 10s);
}

testing::Environment* NewLeftoversEnded() {
  return new LeftoversEnded;
}

}  // namespace testbed
