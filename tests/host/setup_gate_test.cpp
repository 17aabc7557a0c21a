// The MSI's refusal while the lock is on: asked of the running copies and of the service, as the
// NSIS installer asks.
#include <gtest/gtest.h>

#include "fakes/FakeCopyChannel.h"
#include "fakes/FakeServiceChannel.h"
#include "installhelper/SetupGate.h"

namespace {

constexpr wchar_t kProgram[] = L"C:\\Program Files\\StudyFence\\StudyFence.exe";
constexpr wchar_t kOther[] = L"C:\\Users\\child\\StudyFence-x.exe";

struct Case {
  const char* name;
  std::vector<fakes::FakeCopyChannel::Window> windows;
  bool serviceInstalled;
  bool serviceGuarding;
  bool lockIsOn;
};

TEST(SetupGate, LockIsOn_OnlyWhenATrustedCopyOrTheServiceAnswers) {
  const Case cases[] = {
      {"nothing runs", {}, false, false, false},
      {"the service runs, guarding none", {}, true, false, false},
      {"the service guards a session", {}, true, true, true},
      {"an elevated copy answers", {{kProgram, true, true}}, false, false, true},
      {"an elevated copy does not answer", {{kProgram, true, false}}, false, false, false},
      {"a copy that is not elevated answers", {{kProgram, false, true}}, false, false, false},
      {"another program answers", {{kOther, true, true}}, false, false, false},
      {"another program, then a copy",
       {{kOther, true, true}, {kProgram, true, true}},
       false,
       false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakeCopyChannel copies;
    copies.windows = c.windows;
    fakes::FakeServiceChannel service;
    service.installed = c.serviceInstalled;
    service.guarding = c.serviceGuarding;
    EXPECT_EQ(installhelper::LockIsOn(copies, service), c.lockIsOn);
  }
}

}  // namespace
