// The settings unit's logic against a fake registry and platform: what it reads and writes where,
// and which failures reach the caller. The real registry is exercised by the Windows-side tests.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/common/ErrorCode.h"
#include "fakes/FakeRegistry.h"
#include "fakes/FakeSystemApi.h"
#include "fakes/FakeTaskScheduler.h"
#include "settings/LogonTask.h"
#include "settings/USysParam.h"
#include "winapi/Error.h"

namespace {

using fakes::FakeRegistry;
using fakes::FakeSystemApi;
using fakes::FakeTaskScheduler;
using fakes::StringData;
using winapi::Hive;

// Stages a fake registry, platform and task scheduler, calls one settings function and looks at
// what was opened, stored or raised. The first tests cover single strings and string lists in the
// protected store, the next ones the check for 64-bit Windows, and AutoRunTest the Run value
// together with the logon task. That check matters to the last group as well, since it decides
// which Run key is used. The fakes fail on request through error fields, where zero means success,
// and ErrorCodeOf turns a raised error into its code for comparison.
constexpr long kAccessDenied = 5;
// E_ACCESSDENIED, as the Task Scheduler answers a caller without the rights.
constexpr long kTaskAccessDenied = static_cast<long>(0x80070005);
constexpr unsigned long kRegBinary = 3;
constexpr unsigned short kProcessorArchitectureArm64 = 12;

using testing_support::ErrorCodeOf;

class SettingsStoreTest : public testing::Test {
 protected:
  // The protected store's values, reached directly and not through the settings functions, both to
  // stage a value before a call and to inspect it afterwards.
  FakeRegistry::Values& Stored() {
    return registry.Key(Hive::LocalMachine, settings::kProtectedKey);
  }
  // Lets whatever ReadParam raises pass through, so that the error tests can wrap it in
  // ErrorCodeOf.
  std::wstring Read(const std::wstring& name) {
    return settings::ReadParam(registry, settings::kProtectedStore, name);
  }

  FakeRegistry registry;
};

TEST_F(SettingsStoreTest, ReadParam_NoStore_AnswersEmptyAndCreatesNothing) {
  // Stored() is not called before this, so the key itself is missing. That reads as empty, and
  // reading must not create the key.
  EXPECT_EQ(Read(L"password"), L"");

  ASSERT_EQ(registry.opens.size(), 1u);
  EXPECT_EQ(registry.opens[0].hive, Hive::LocalMachine);
  EXPECT_EQ(registry.opens[0].path, L"SOFTWARE\\StudyFence");
  // The 64-bit view in both builds: a 32-bit program's plain path would land in Wow6432Node.
  EXPECT_EQ(registry.opens[0].access, winapi::kKeyRead | winapi::kKeyWow64_64Key);
  EXPECT_FALSE(registry.HasKey(Hive::LocalMachine, settings::kProtectedKey));
}

// The protected store refused is not an empty one: the caller must hear of it, and fail closed.
TEST_F(SettingsStoreTest, ReadParam_StoreRefused_Raises) {
  // The value is there and only the open fails, so an empty answer would pass a set password off
  // as none.
  Stored()[L"password"] = {winapi::kRegSz, StringData(L"ABC")};
  registry.openError = kAccessDenied;

  EXPECT_EQ(ErrorCodeOf([&] { Read(L"password"); }), kAccessDenied);
}

struct StoredValueCase {
  const char* name;
  winapi::RegistryValue stored;
  std::wstring expected;
};
// googletest prints a failing parameter through this; without it the struct would come out as raw
// bytes.
void PrintTo(const StoredValueCase& c, std::ostream* os) {
  *os << c.name;
}

// SettingsStoreTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ReadParamValueTest : public SettingsStoreTest,
                           public testing::WithParamInterface<StoredValueCase> {};

TEST_P(ReadParamValueTest, ReadsStoredValueAsString) {
  Stored()[L"password"] = GetParam().stored;
  EXPECT_EQ(Read(L"password"), GetParam().expected);
}

// Drops the final UTF-16 null that StringData appends: L"ABC" goes from eight bytes to six. The
// unit is char16_t because wchar_t is four bytes on some hosts.
std::vector<std::uint8_t> WithoutTerminator(const std::wstring& text) {
  auto data = StringData(text);
  data.resize(data.size() - sizeof(char16_t));
  return data;
}

// A string ends at its first null or at the end of the data, whichever comes first: AB, null, CD
// reads as AB, and ABC without its null is still ABC. The explicit length 5 gets the part after
// the null into the test string at all. Expandable strings come back with their variables as
// written.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadParamValueTest,
    testing::Values(
        StoredValueCase{"Digest",
                        {winapi::kRegSz, StringData(L"900150983CD24FB0D6963F7D28E17F72")},
                        L"900150983CD24FB0D6963F7D28E17F72"},
        StoredValueCase{"EmptyString", {winapi::kRegSz, StringData(L"")}, L""},
        StoredValueCase{"ZeroBytes", {winapi::kRegSz, {}}, L""},
        // Empty data reads as empty whatever the type claims.
        StoredValueCase{"ZeroByteDword", {winapi::kRegDword, {}}, L""},
        StoredValueCase{
            "UpToFirstNull", {winapi::kRegSz, StringData(std::wstring(L"AB\0CD", 5))}, L"AB"},
        StoredValueCase{"NoTerminator", {winapi::kRegSz, WithoutTerminator(L"ABC")}, L"ABC"},
        StoredValueCase{"ExpandableNotExpanded",
                        {winapi::kRegExpandSz, StringData(L"%SystemRoot%\\x")},
                        L"%SystemRoot%\\x"},
        StoredValueCase{"Chinese", {winapi::kRegSz, StringData(L"密码")}, L"密码"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, ReadParam_MissingValue_AnswersEmpty) {
  // Another value makes the store exist, so this tests the missing value and not the missing
  // store.
  Stored()[L"other"] = {winapi::kRegSz, StringData(L"ABC")};
  EXPECT_EQ(Read(L"password"), L"");
}

struct ReadErrorCase {
  const char* name;
  // Runs just before the read, with the registry to set errors on and the store's values to fill.
  std::function<void(FakeRegistry&, FakeRegistry::Values&)> stage;
  long expectedCode;
};
void PrintTo(const ReadErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadParamErrorTest : public SettingsStoreTest,
                           public testing::WithParamInterface<ReadErrorCase> {};

TEST_P(ReadParamErrorTest, RaisesWithCode) {
  GetParam().stage(registry, Stored());
  EXPECT_EQ(ErrorCodeOf([&] { Read(L"password"); }), GetParam().expectedCode);
}

// Once there is data, a type that is not a string raises, even when the bytes would be good text
// as in Binary. Only an empty value gets past its type, as ZeroByteDword shows above.
INSTANTIATE_TEST_SUITE_P(
    Errors, ReadParamErrorTest,
    testing::Values(ReadErrorCase{"Dword",
                                  [](FakeRegistry&, FakeRegistry::Values& v) {
                                    v[L"password"] = {winapi::kRegDword, {1, 0, 0, 0}};
                                  },
                                  winapi::kErrorUnsupportedType},
                    ReadErrorCase{"Binary",
                                  [](FakeRegistry&, FakeRegistry::Values& v) {
                                    v[L"password"] = {kRegBinary, StringData(L"ABC")};
                                  },
                                  winapi::kErrorUnsupportedType},
                    ReadErrorCase{"QueryRefused",
                                  [](FakeRegistry& r, FakeRegistry::Values& v) {
                                    v[L"password"] = {winapi::kRegSz, StringData(L"ABC")};
                                    // Here the open succeeds and the query of the value is
                                    // refused, a later step than the refused store, and it must
                                    // raise just the same.
                                    r.queryError = kAccessDenied;
                                  },
                                  kAccessDenied}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, WriteParam_StoresRegSzWithTerminatorInTheAdminOnlyStore) {
  settings::WriteParam(registry, L"password", L"ABC");

  // Checked before the Read at the end, which opens the store again. ASSERT leaves the test on
  // failure, so opens[0] is not touched when nothing was opened.
  ASSERT_EQ(registry.opens.size(), 1u);
  EXPECT_EQ(registry.opens[0].hive, Hive::LocalMachine);
  EXPECT_EQ(registry.opens[0].path, L"SOFTWARE\\StudyFence");
  EXPECT_TRUE(registry.opens[0].adminOnly);
  // Writing has to use the same 64-bit view as reading; otherwise a 32-bit program would store the
  // value where its own ReadParam does not look.
  EXPECT_NE(registry.opens[0].access & winapi::kKeyWow64_64Key, 0u);
  EXPECT_EQ(Stored()[L"password"].type, winapi::kRegSz);
  EXPECT_EQ(Stored()[L"password"].data, StringData(L"ABC"));
  EXPECT_EQ(Read(L"password"), L"ABC");
}

// REG_MULTI_SZ as the registry keeps it: each string with its null, one more at the end. Read
// back the same; an empty string cannot be stored (it would end the list), so none is.
TEST_F(SettingsStoreTest, WriteMultiParam_StoresEachStringAndTheEndMark_ReadsBackTheSame) {
  settings::WriteMultiParam(registry, L"allowedPrograms", {L"C:\\a.exe", L"", L"计算器.exe"});

  ASSERT_EQ(registry.opens.size(), 1u);
  EXPECT_TRUE(registry.opens[0].adminOnly);
  const winapi::RegistryValue stored = Stored()[L"allowedPrograms"];
  EXPECT_EQ(stored.type, winapi::kRegMultiSz);
  // The expected bytes are nine units for the first string, eight for the second and one for the
  // end mark: 18 + 16 + 2 = 36 bytes. The empty string between them leaves no trace.
  std::vector<std::uint8_t> expected = StringData(L"C:\\a.exe");
  const std::vector<std::uint8_t> second = StringData(L"计算器.exe");
  expected.insert(expected.end(), second.begin(), second.end());
  expected.insert(expected.end(), 2, 0);
  EXPECT_EQ(stored.data, expected);
  EXPECT_EQ(settings::MultiStringOf(stored),
            (std::vector<std::wstring>{L"C:\\a.exe", L"计算器.exe"}));
}

struct MultiReadCase {
  const char* name;
  winapi::RegistryValue value;
  // std::nullopt means the value is no list at all, which is kept apart from a list with nothing
  // in it.
  std::optional<std::vector<std::wstring>> expected;
};

class MultiStringOfTest : public testing::TestWithParam<MultiReadCase> {};

TEST_P(MultiStringOfTest, ReadsTheListUpToItsEnd) {
  EXPECT_EQ(settings::MultiStringOf(GetParam().value), GetParam().expected);
}

// Lays out UTF-16 units as the registry holds them, low byte first: u'a' becomes 0x61, 0x00.
// Unlike StringData it adds no null, so a case can leave one out or put one too many.
std::vector<std::uint8_t> Units(std::initializer_list<char16_t> units) {
  std::vector<std::uint8_t> data;
  for (char16_t u : units) {
    data.push_back(static_cast<std::uint8_t>(u & 0xFF));
    data.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return data;
}

// An empty string marks the end: the units a, 0, 0, b, 0, 0 give only "a". In OddByteIgnored the
// first four bytes are "a" with its null, and the fifth is half a unit that must not become a
// string.
INSTANTIATE_TEST_SUITE_P(
    Values, MultiStringOfTest,
    testing::Values(
        MultiReadCase{"Empty", {winapi::kRegMultiSz, {}}, std::vector<std::wstring>{}},
        MultiReadCase{
            "OnlyTheEndMark", {winapi::kRegMultiSz, Units({0})}, std::vector<std::wstring>{}},
        // Written by hand without the last null: the last string still counts.
        MultiReadCase{"LastStringWithoutItsNull",
                      {winapi::kRegMultiSz, Units({u'a', 0, u'b'})},
                      std::vector<std::wstring>{L"a", L"b"}},
        // Whatever follows the end mark is not part of the list.
        MultiReadCase{"StopsAtTheEndMark",
                      {winapi::kRegMultiSz, Units({u'a', 0, 0, u'b', 0, 0})},
                      std::vector<std::wstring>{L"a"}},
        MultiReadCase{"OddByteIgnored",
                      {winapi::kRegMultiSz, {u'a', 0, 0, 0, 7}},
                      std::vector<std::wstring>{L"a"}},
        MultiReadCase{"ARegSzIsNoList", {winapi::kRegSz, StringData(L"a")}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, WriteParam_OpenFails_RaisesOpenError) {
  registry.openError = kAccessDenied;
  EXPECT_EQ(ErrorCodeOf([&] { settings::WriteParam(registry, L"password", L"ABC"); }),
            kAccessDenied);
}

TEST_F(SettingsStoreTest, WriteParam_WriteFails_RaisesWriteError) {
  // An old value is staged to show that a failed write leaves it whole, neither emptied nor partly
  // replaced.
  Stored()[L"password"] = {winapi::kRegSz, StringData(L"OLD")};
  registry.setError = kAccessDenied;

  EXPECT_EQ(ErrorCodeOf([&] { settings::WriteParam(registry, L"password", L"NEW"); }),
            kAccessDenied);
  EXPECT_EQ(Stored()[L"password"].data, StringData(L"OLD"));
}

struct PlatformCase {
  const char* name;
  // Changes a fake whose defaults already answer true, as the first case with its empty stage
  // shows; each other case alters only what it names.
  std::function<void(FakeSystemApi&)> stage;
  bool expected;
};
void PrintTo(const PlatformCase& c, std::ostream* os) {
  *os << c.name;
}

class IsWin64Test : public testing::TestWithParam<PlatformCase> {};

// True needs a WOW64 process on a native AMD64 or Itanium system. When the module or one of the
// two functions is missing, or IsWow64Process fails, the answer falls back to false and nothing is
// raised.
TEST_P(IsWin64Test, AnswersFromKernel32Exports) {
  FakeSystemApi system;
  GetParam().stage(system);
  EXPECT_EQ(settings::IsWin64(system), GetParam().expected);
  EXPECT_EQ(system.moduleAskedFor, L"KERNEL32.DLL");
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, IsWin64Test,
    testing::Values(
        PlatformCase{"Wow64OnAmd64", [](FakeSystemApi&) {}, true},
        PlatformCase{
            "Wow64OnIa64",
            [](FakeSystemApi& s) { s.nativeArchitecture = winapi::kProcessorArchitectureIa64; },
            true},
        PlatformCase{"Wow64OnArm64",
                     [](FakeSystemApi& s) { s.nativeArchitecture = kProcessorArchitectureArm64; },
                     false},
        PlatformCase{"NotWow64", [](FakeSystemApi& s) { s.isWow64 = false; }, false},
        PlatformCase{"Kernel32LoadedOnRequest", [](FakeSystemApi& s) { s.moduleLoaded = false; },
                     true},
        PlatformCase{"NoKernel32",
                     [](FakeSystemApi& s) {
                       // Both have to be off. With only moduleLoaded false, the module is loaded
                       // on request and the answer is still true, as in the case before.
                       s.moduleLoaded = false;
                       s.moduleLoadable = false;
                     },
                     false},
        PlatformCase{"NoIsWow64Process", [](FakeSystemApi& s) { s.hasIsWow64Process = false; },
                     false},
        PlatformCase{"NoGetNativeSystemInfo",
                     [](FakeSystemApi& s) { s.hasGetNativeSystemInfo = false; }, false},
        PlatformCase{"IsWow64ProcessFails",
                     [](FakeSystemApi& s) { s.isWow64ProcessSucceeds = false; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

class AutoRunTest : public testing::Test {
 protected:
  FakeRegistry::Values& RunKey(const wchar_t* path) {
    return registry.Key(Hive::LocalMachine, path);
  }

  FakeRegistry registry;
  // Its defaults count as 64-bit Windows, so a test that leaves them alone finds the value under
  // kRunKey64.
  FakeSystemApi system;
  FakeTaskScheduler tasks;
};

TEST_F(AutoRunTest, SetAutoRun_Enable_WritesQuotedPathToRunKeyOfSystemKind) {
  for (bool win64 : {true, false}) {
    SCOPED_TRACE(win64 ? "64-bit" : "32-bit");
    // A new registry for each round, so opens holds only this round's open and the first round's
    // value cannot satisfy the second.
    FakeRegistry fresh;
    system.isWow64 = win64;
    // The path has spaces, so the stored command line needs its quotes; without them Windows could
    // take the part before the first space for the program.
    system.executablePath = L"C:\\Program Files\\学习 栅栏\\StudyFence.exe";

    settings::SetAutoRun(fresh, system, tasks, true);

    const wchar_t* runKey = win64 ? settings::kRunKey64 : settings::kRunKey32;
    ASSERT_EQ(fresh.opens.size(), 1u);
    EXPECT_EQ(fresh.opens[0].hive, Hive::LocalMachine);
    EXPECT_EQ(fresh.opens[0].path, runKey);
    EXPECT_EQ(fresh.opens[0].access, 0x20106u);
    const auto& values = fresh.Key(Hive::LocalMachine, runKey);
    // Presence is asserted first because at() throws for a missing name, which would hide the
    // plain message.
    ASSERT_EQ(values.count(L"StudyFence"), 1u);
    EXPECT_EQ(values.at(L"StudyFence").type, winapi::kRegSz);
    EXPECT_EQ(values.at(L"StudyFence").data,
              StringData(L"\"C:\\Program Files\\学习 栅栏\\StudyFence.exe\""));
  }
}

// The task's action is the path as it is, unquoted: the Task Scheduler keeps the arguments apart.
TEST_F(AutoRunTest, SetAutoRun_Enable_RegistersLogonTaskForTheUserAndExactPath) {
  // The ampersand is special in XML. The path still has to reach LogonTaskXml as it is, not
  // escaped beforehand.
  system.executablePath = L"C:\\Program Files\\学习 & 栅栏\\StudyFence.exe";

  settings::SetAutoRun(registry, system, tasks, true);

  // Asserted before the lookup below, since operator[] would insert an empty task for a missing
  // name.
  ASSERT_EQ(tasks.tasks.count(L"StudyFence"), 1u);
  EXPECT_EQ(
      tasks.tasks[L"StudyFence"],
      settings::LogonTaskXml(tasks.userSid, L"C:\\Program Files\\学习 & 栅栏\\StudyFence.exe"));
}

// Whichever step fails, the error reaches the caller and neither the task nor the Run value is
// left behind.
TEST_F(AutoRunTest, SetAutoRun_EnableFails_RaisesAndStoresNothing) {
  // One step fails in each case while zero lets the others succeed, and raised is the code the
  // caller must see. Enabling writes to two places, so a failure at one of them must leave the
  // other without an entry too.
  struct Case {
    const char* name;
    long openError;
    long setError;
    long registerError;
    long userError;
    long raised;
  };
  for (const Case& c : {
           Case{"RunKeyOpenFails", kAccessDenied, 0, 0, 0, kAccessDenied},
           Case{"RunValueWriteFails", 0, kAccessDenied, 0, 0, kAccessDenied},
           Case{"TaskRegistrationFails", 0, 0, kTaskAccessDenied, 0, kTaskAccessDenied},
           Case{"UserUnknown", 0, 0, 0, kAccessDenied, kAccessDenied},
       }) {
    SCOPED_TRACE(c.name);
    FakeRegistry fresh;
    FakeTaskScheduler noTasks;
    fresh.openError = c.openError;
    fresh.setError = c.setError;
    noTasks.registerError = c.registerError;
    noTasks.userError = c.userError;

    EXPECT_EQ(ErrorCodeOf([&] { settings::SetAutoRun(fresh, system, noTasks, true); }), c.raised);

    EXPECT_TRUE(noTasks.tasks.empty());
    // The shared system keeps its 64-bit defaults in this test, so this is the key that would hold
    // a value left behind.
    EXPECT_EQ(fresh.Key(Hive::LocalMachine, settings::kRunKey64).count(L"StudyFence"), 0u);
  }
}

// What the setup dialog's box shows: the Run value of the system's kind, there or not.
TEST_F(AutoRunTest, IsAutoRunRegistered_FollowsTheRunValueOfTheSystemsKind) {
  EXPECT_FALSE(settings::IsAutoRunRegistered(registry, system));
  settings::SetAutoRun(registry, system, tasks, true);
  EXPECT_TRUE(settings::IsAutoRunRegistered(registry, system));
  // The value stays where it was; only the key that is looked at changes, so the answer turns
  // false.
  system.isWow64 = false;  // the other Run key
  EXPECT_FALSE(settings::IsAutoRunRegistered(registry, system));
  system.isWow64 = true;
  // A refused open counts as not registered here and is not raised, unlike in ReadParam. The value
  // is still stored at this point.
  registry.openError = kAccessDenied;
  EXPECT_FALSE(settings::IsAutoRunRegistered(registry, system));
  // Cleared so that the last answer is false because the value was removed and not because the
  // open still fails.
  registry.openError = winapi::kErrorSuccess;
  settings::SetAutoRun(registry, system, tasks, false);
  EXPECT_FALSE(settings::IsAutoRunRegistered(registry, system));
}

TEST_F(AutoRunTest, SetAutoRun_Disable_RemovesValueAndTask) {
  RunKey(settings::kRunKey64)[L"StudyFence"] = {winapi::kRegSz, StringData(L"\"C:\\x.exe\"")};
  // Neighbours under other names, here and among the tasks, show that only the StudyFence entries
  // go and not the whole key or folder.
  RunKey(settings::kRunKey64)[L"Other"] = {winapi::kRegSz, StringData(L"C:\\other.exe")};
  tasks.tasks[L"StudyFence"] = L"<Task/>";
  tasks.tasks[L"Other"] = L"<Task/>";

  settings::SetAutoRun(registry, system, tasks, false);

  EXPECT_EQ(RunKey(settings::kRunKey64).count(L"StudyFence"), 0u);
  EXPECT_EQ(RunKey(settings::kRunKey64).count(L"Other"), 1u);
  EXPECT_EQ(tasks.tasks.count(L"StudyFence"), 0u);
  EXPECT_EQ(tasks.tasks.count(L"Other"), 1u);
}

// Each part is removed whatever happens to the other.
TEST_F(AutoRunTest, SetAutoRun_DisableFailures_AreSilent) {
  struct Case {
    const char* name;
    bool registered;  // the value and the task are there before
    long openError;
    long deleteError;
    long deleteTaskError;
    // These two tell what must be gone afterwards, and they also hold when it was never there.
    bool taskRemoved;
    bool valueRemoved;
  };
  // A refused open or delete in the registry leaves the value but the task still goes; a refused
  // task delete leaves the task but the value still goes. So neither step may return early or
  // raise before the other has had its turn.
  for (const Case& c : {Case{"NothingThere", false, 0, 0, 0, true, true},
                        Case{"OpenFails", true, kAccessDenied, 0, 0, true, false},
                        Case{"DeleteFails", true, 0, kAccessDenied, 0, true, false},
                        Case{"DeleteTaskFails", true, 0, 0, kTaskAccessDenied, false, true}}) {
    SCOPED_TRACE(c.name);
    FakeRegistry fresh;
    FakeTaskScheduler scheduler;
    if (c.registered) {
      fresh.Key(Hive::LocalMachine, settings::kRunKey64)[L"StudyFence"] = {
          winapi::kRegSz, StringData(L"\"C:\\x.exe\"")};
      scheduler.tasks[L"StudyFence"] = L"<Task/>";
    }
    fresh.openError = c.openError;
    fresh.deleteError = c.deleteError;
    scheduler.deleteError = c.deleteTaskError;

    // Disabling swallows the failures that enabling raises, so the caller gets no sign that
    // something stayed behind.
    EXPECT_NO_THROW(settings::SetAutoRun(fresh, system, scheduler, false));

    EXPECT_EQ(scheduler.tasks.count(L"StudyFence"), c.taskRemoved ? 0u : 1u);
    EXPECT_EQ(fresh.Key(Hive::LocalMachine, settings::kRunKey64).count(L"StudyFence"),
              c.valueRemoved ? 0u : 1u);
  }
}

// The text becomes ASCII bytes before it is hashed, and the digest comes back as 32 upper-case hex
// digits. The digest of "abc" is the same string that the Digest case above stores as a password
// value.
TEST(MD5HexTest, UpperCaseHexOfCodePage20127Bytes) {
  EXPECT_EQ(settings::MD5Hex(L""), L"D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(settings::MD5Hex(L"abc"), L"900150983CD24FB0D6963F7D28E17F72");
  // Every CJK character becomes "?".
  EXPECT_EQ(settings::MD5Hex(L"密码"), settings::MD5Hex(L"??"));
}

}  // namespace
