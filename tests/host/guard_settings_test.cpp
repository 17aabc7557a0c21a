// The guard's settings beside the password against a fake registry: the lock setting, which must
// fail towards a locked screen, and the remembered meeting program.
#include "settings/GuardSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "fakes/FakeRegistry.h"
#include "fakes/FakeSystemApi.h"
#include "fakes/FakeWindowManager.h"
#include "guardian/MeetingProgram.h"
#include "settings/Settings.h"
#include "settings/USysParam.h"
#include "tests/common/ErrorCode.h"

namespace {

using fakes::FakeRegistry;
using winapi::Hive;

constexpr long kAccessDenied = 5;
constexpr wchar_t kMeetingExe[] = L"C:\\Program Files\\Tencent\\WeMeet\\wemeetapp.exe";
constexpr wchar_t kOtherExe[] = L"D:\\WeMeet\\wemeetapp.exe";

FakeRegistry::Values& Stored(FakeRegistry& registry) {
  return registry.Key(Hive::LocalMachine, settings::kProtectedKey);
}

struct LockReadCase {
  const char* name;
  std::function<void(FakeRegistry&)> stage;
  bool lock;
};

void PrintTo(const LockReadCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadLockWithoutMeetingTest : public testing::TestWithParam<LockReadCase> {};

TEST_P(ReadLockWithoutMeetingTest, OffOnlyWhenZeroIsStored) {
  FakeRegistry registry;
  GetParam().stage(registry);
  EXPECT_EQ(settings::ReadLockWithoutMeeting(registry, settings::kProtectedStore), GetParam().lock);
}

void StoreDword(FakeRegistry& r, std::uint32_t value) {
  Stored(r)[settings::kLockWithoutMeetingValue] = {winapi::kRegDword, fakes::DwordData(value)};
}

const LockReadCase kLockReadCases[] = {
    {"Missing", [](FakeRegistry&) {}, true},
    {"Zero", [](FakeRegistry& r) { StoreDword(r, 0); }, false},
    {"One", [](FakeRegistry& r) { StoreDword(r, 1); }, true},
    {"OtherNumber", [](FakeRegistry& r) { StoreDword(r, 2); }, true},
    {"ZeroAsText",
     [](FakeRegistry& r) {
       Stored(r)[settings::kLockWithoutMeetingValue] = {winapi::kRegSz, fakes::StringData(L"0")};
     },
     true},
    {"ShortData",
     [](FakeRegistry& r) {
       Stored(r)[settings::kLockWithoutMeetingValue] = {winapi::kRegDword, {0, 0}};
     },
     true},
    {"QueryRefused",
     [](FakeRegistry& r) {
       StoreDword(r, 0);
       r.queryError = kAccessDenied;
     },
     true},
    {"KeyDoesNotOpen",
     [](FakeRegistry& r) {
       StoreDword(r, 0);
       r.openError = kAccessDenied;
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadLockWithoutMeetingTest, testing::ValuesIn(kLockReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveLockWithoutMeeting, StoresADwordOfOneOrZero_AndAFailureKeepsTheOld) {
  FakeRegistry registry;
  settings::Settings inForce(registry);
  inForce.SaveLockWithoutMeeting(false);
  EXPECT_EQ(Stored(registry)[settings::kLockWithoutMeetingValue].type, winapi::kRegDword);
  EXPECT_EQ(Stored(registry)[settings::kLockWithoutMeetingValue].data, fakes::DwordData(0));
  EXPECT_FALSE(inForce.LockWithoutMeeting());
  inForce.SaveLockWithoutMeeting(true);
  EXPECT_EQ(Stored(registry)[settings::kLockWithoutMeetingValue].data, fakes::DwordData(1));

  registry.setError = kAccessDenied;
  EXPECT_EQ(testing_support::ErrorCodeOf([&] { inForce.SaveLockWithoutMeeting(false); }),
            kAccessDenied);
  EXPECT_EQ(Stored(registry)[settings::kLockWithoutMeetingValue].data, fakes::DwordData(1));
  EXPECT_TRUE(inForce.LockWithoutMeeting());
}

// The meeting program as the guard learns it from the windows it finds.
class MeetingProgramTest : public testing::Test {
 protected:
  MeetingProgramTest() { system_.files = {kMeetingExe, kOtherExe}; }

  winapi::Hwnd WindowOf(const std::wstring& path) {
    winapi::Hwnd h = wm_.AddTopLevel("meeting", L"腾讯会议", L"TXGuiFoundation");
    wm_.SetProcessPath(h, path);
    return h;
  }
  const winapi::RegistryValue& StoredPath() {
    return Stored(registry_)[settings::kMeetingPathValue];
  }

  FakeRegistry registry_;
  fakes::FakeWindowManager wm_;
  fakes::FakeSystemApi system_;
  settings::Settings settings_{registry_};
  guardian::MeetingProgram program_{settings_, wm_, system_};
};

TEST_F(MeetingProgramTest, Found_StoredOnceAndStartable) {
  settings_.Load();
  EXPECT_FALSE(program_.CanStart());

  program_.WindowFound(WindowOf(kMeetingExe));
  EXPECT_EQ(StoredPath().type, winapi::kRegSz);
  EXPECT_EQ(StoredPath().data, fakes::StringData(kMeetingExe));
  EXPECT_TRUE(program_.CanStart());

  // Another window of the same program: nothing to write.
  const int writes = registry_.writes;
  program_.WindowFound(WindowOf(kMeetingExe));
  EXPECT_EQ(registry_.writes, writes);

  program_.WindowFound(WindowOf(kOtherExe));
  EXPECT_EQ(StoredPath().data, fakes::StringData(kOtherExe));
  EXPECT_EQ(program_.Path(), kOtherExe);
}

TEST_F(MeetingProgramTest, RememberedFromAnEarlierRun_UntilItsFileIsGone) {
  Stored(registry_)[settings::kMeetingPathValue] = {winapi::kRegSz, fakes::StringData(kMeetingExe)};
  settings_.Load();
  EXPECT_TRUE(program_.CanStart());
  system_.files.clear();
  EXPECT_FALSE(program_.CanStart());
}

TEST_F(MeetingProgramTest, UnreadableOrUnstorable_RememberedOneKept) {
  Stored(registry_)[settings::kMeetingPathValue] = {winapi::kRegSz, fakes::StringData(kMeetingExe)};
  settings_.Load();

  // A process whose path cannot be read.
  program_.WindowFound(WindowOf(L""));
  EXPECT_EQ(program_.Path(), kMeetingExe);

  registry_.setError = kAccessDenied;
  program_.WindowFound(WindowOf(kOtherExe));
  EXPECT_EQ(program_.Path(), kMeetingExe);
  EXPECT_EQ(StoredPath().data, fakes::StringData(kMeetingExe));
}

TEST_F(MeetingProgramTest, StoredValueOfAnotherType_NoneKnown) {
  Stored(registry_)[settings::kMeetingPathValue] = {winapi::kRegDword, fakes::DwordData(1)};
  settings_.Load();
  EXPECT_EQ(program_.Path(), L"");
  EXPECT_FALSE(program_.CanStart());
}

}  // namespace
