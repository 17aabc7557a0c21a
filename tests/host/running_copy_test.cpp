// The single-instance decision and the channel's use around it, against a fake channel: which
// windows are asked, and when a start ends as a second copy; the reset's ending of the running
// copies; and what a command line starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeCopyChannel.h"
#include "guardian/RunningCopy.h"
#include "guardian/StartMode.h"

namespace {

using fakes::FakeCopyChannel;
using guardian::StartDecision;
using winapi::CopyRequest;

constexpr wchar_t kInstalled[] = L"C:\\Program Files (x86)\\StudyFence\\StudyFence.exe";
constexpr wchar_t kTwin[] = L"C:\\Program Files\\StudyFence\\StudyFence-x64.exe";
// What a child with a standard account can make: any program of any name, never elevated.
constexpr wchar_t kRenamedByChild[] = L"C:\\Users\\kid\\Downloads\\StudyFence.exe";
constexpr wchar_t kOtherProgram[] = L"C:\\Users\\kid\\squat.exe";

using Window = FakeCopyChannel::Window;
// {image, elevated, answers, exits}
const Window kRealCopy{kInstalled, true, true, true};
const Window kHungCopy{kInstalled, true, false, false};
const Window kChildsCopy{kRenamedByChild, false, true, true};
const Window kElevatedOtherProgram{kOtherProgram, true, true, true};

// --- whether a start ends as a second copy -------------------------------------------------------

struct StartCase {
  const char* name;
  bool oneCopyNameHeld;
  std::vector<Window> windows;
  StartDecision expected;
  std::vector<std::size_t> asked;  // the windows sent the question, in order
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class StartDecisionTest : public testing::TestWithParam<StartCase> {};

TEST_P(StartDecisionTest, EndsOnlyWhenAnElevatedCopyOfTheProgramAnswers) {
  const StartCase& c = GetParam();
  FakeCopyChannel channel;
  channel.windows = c.windows;

  guardian::StartFacts facts{c.oneCopyNameHeld, guardian::SurveyRunningCopies(channel)};

  EXPECT_EQ(guardian::DecideStart(facts), c.expected);
  std::vector<FakeCopyChannel::Asked> asked;
  for (std::size_t window : c.asked)
    asked.push_back({window, CopyRequest::Query});
  EXPECT_EQ(channel.asked, asked);
}

const StartCase kStartCases[] = {
    {"NoCandidate_Runs", false, {}, StartDecision::Run, {}},
    // The squat: a child's script created the name first.
    {"NameHeldByANonCopyWithoutWindow_Runs", true, {}, StartDecision::Run, {}},
    {"WindowOfAnotherProgram_RunsWithoutAskingIt",
     false,
     {kElevatedOtherProgram},
     StartDecision::Run,
     {}},
    {"ProgramNamedButNotElevated_RunsWithoutAskingIt", true, {kChildsCopy}, StartDecision::Run, {}},
    {"ProcessThatCannotBeRead_Runs", false, {{L"", false, true, true}}, StartDecision::Run, {}},
    {"RealCopyAnswers_Ends", false, {kRealCopy}, StartDecision::EndAsSecondCopy, {0}},
    {"TwinAnswers_Ends", true, {{kTwin, true, true, true}}, StartDecision::EndAsSecondCopy, {0}},
    {"RealCopyDoesNotAnswerInTime_Runs", false, {kHungCopy}, StartDecision::Run, {0}},
    {"SquattersBeforeTheRealCopy_Ends",
     false,
     {kChildsCopy, kElevatedOtherProgram, kRealCopy},
     StartDecision::EndAsSecondCopy,
     {2}},
    {"HungCopyBeforeAnAnsweringOne_Ends",
     false,
     {kHungCopy, kRealCopy},
     StartDecision::EndAsSecondCopy,
     {0, 1}},
    {"AnsweringCopyBeforeAHungOne_EndsWithoutWaitingForIt",
     false,
     {kRealCopy, kHungCopy},
     StartDecision::EndAsSecondCopy,
     {0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartDecisionTest, testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever a window that cannot be a copy answers, it ends nothing.
TEST(DecideStartTest, AnswerFromAnUntrustedProcess_DoesNotCount) {
  for (const Window& untrusted : {kChildsCopy, kElevatedOtherProgram}) {
    const guardian::StartFacts facts{true, {{untrusted.imagePath, untrusted.elevated, true}}};
    EXPECT_EQ(guardian::DecideStart(facts), StartDecision::Run)
        << testing::PrintToString(untrusted.imagePath);
  }
}

// The service's guard runs as SYSTEM in this session, beyond the window survey's reach: the
// service's word is enough, and nothing less than that or a copy's answer ends this start.
TEST(DecideStartTest, ServiceGuardsTheSession_EndsAsSecondCopy) {
  guardian::StartFacts facts;
  EXPECT_EQ(guardian::DecideStart(facts), StartDecision::Run);
  facts.serviceGuardsSession = true;
  EXPECT_EQ(guardian::DecideStart(facts), StartDecision::EndAsSecondCopy);
}

struct ImageCase {
  const char* name;
  const wchar_t* path;
  bool isProgram;
};

class ProgramImageTest : public testing::TestWithParam<ImageCase> {};

TEST_P(ProgramImageTest, ByTheFileNameAlone_InAnyCase) {
  EXPECT_EQ(guardian::IsProgramImage(GetParam().path), GetParam().isProgram);
}

const ImageCase kImageCases[] = {
    {"Installed", kInstalled, true},
    {"Twin", kTwin, true},
    {"UpperCase", L"D:\\STUDYFENCE.EXE", true},
    {"MixedCaseTwin", L"C:\\x\\studyfence-X64.exe", true},
    {"NoFolder", L"StudyFence.exe", true},
    {"LongerName", L"C:\\x\\NotStudyFence.exe", false},
    {"SecondExtension", L"C:\\x\\StudyFence.exe.exe", false},
    {"NoExtension", L"C:\\x\\StudyFence", false},
    {"OnlyTheFolderNamedSo", L"C:\\StudyFence.exe\\cmd.exe", false},
    {"OtherTwinName", L"C:\\x\\StudyFence-x86.exe", false},
    {"Unknown", L"", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProgramImageTest, testing::ValuesIn(kImageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the reset's ending of the running copies ----------------------------------------------------

struct EndCase {
  const char* name;
  std::vector<Window> windows;
  bool allEnded;
  std::vector<std::size_t> toldToEnd;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class EndRunningCopiesTest : public testing::TestWithParam<EndCase> {};

TEST_P(EndRunningCopiesTest, AsksEveryTrustedCopyAndWaitsForItsEnd) {
  const EndCase& c = GetParam();
  FakeCopyChannel channel;
  channel.windows = c.windows;

  EXPECT_EQ(guardian::EndRunningCopies(channel, std::chrono::seconds(1)), c.allEnded);
  std::vector<FakeCopyChannel::Asked> asked;
  for (std::size_t window : c.toldToEnd)
    asked.push_back({window, CopyRequest::EndGuarding});
  EXPECT_EQ(channel.asked, asked);
}

const EndCase kEndCases[] = {
    {"NoneRunning_NothingToEnd", {}, true, {}},
    {"CopyEnds", {kRealCopy}, true, {0}},
    {"CopyDoesNotAnswer", {kHungCopy}, false, {0}},
    {"CopyAnswersButGoesOnRunning", {{kInstalled, true, true, false}}, false, {0}},
    {"OnlyTheTrustedOneIsAsked", {kChildsCopy, kElevatedOtherProgram, kRealCopy}, true, {2}},
    {"OneHung_TheOtherStillEnds", {kHungCopy, kRealCopy}, false, {0, 1}},
};

INSTANTIATE_TEST_SUITE_P(Cases, EndRunningCopiesTest, testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- what a command line starts ------------------------------------------------------------------

struct ModeCase {
  const char* name;
  std::vector<std::wstring> arguments;
  guardian::StartMode expected;
};

class StartModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(StartModeTest, OnlyAKnownSwitchInItsOwnShapeSwitches_AllElseGuards) {
  EXPECT_EQ(guardian::StartModeOf(GetParam().arguments), GetParam().expected);
}

using guardian::StartMode;
const ModeCase kModeCases[] = {
    {"NoArguments", {}, StartMode::Guard},
    {"Reset", {L"/reset"}, StartMode::Reset},
    {"ResetUpperCase", {L"/RESET"}, StartMode::Reset},
    {"ResetMixedCase", {L"/Reset"}, StartMode::Reset},
    {"WithoutSlash", {L"reset"}, StartMode::Guard},
    {"WithDash", {L"-reset"}, StartMode::Guard},
    {"Longer", {L"/resets"}, StartMode::Guard},
    {"Shorter", {L"/res"}, StartMode::Guard},
    {"Twice", {L"/reset", L"/reset"}, StartMode::Guard},
    {"WithMore", {L"/reset", L"now"}, StartMode::Guard},
    {"UnknownSwitch", {L"/S"}, StartMode::Guard},
    {"EmptyArgument", {L""}, StartMode::Guard},
    {"Service", {L"/service"}, StartMode::Service},
    {"ServiceUpperCase", {L"/SERVICE"}, StartMode::Service},
    {"ServiceWithMore", {L"/service", L"/reset"}, StartMode::Guard},
    {"ServiceLonger", {L"/services"}, StartMode::Guard},
    {"Hash", {L"/hash"}, StartMode::Hash},
    {"HashUpperCase", {L"/HASH"}, StartMode::Hash},
    // A password after it is not taken: it would be readable in the process list.
    {"HashWithPassword", {L"/hash", L"secret"}, StartMode::Guard},
    {"StorePassword", {L"/storepassword", L"pbkdf2-sha256$100000$a$b"}, StartMode::StorePassword},
    {"StorePasswordUpperCase", {L"/STOREPASSWORD", L"x"}, StartMode::StorePassword},
    {"StorePasswordWithoutForm", {L"/storepassword"}, StartMode::Guard},
    {"StorePasswordWithMore", {L"/storepassword", L"x", L"y"}, StartMode::Guard},
    {"FormFirst", {L"x", L"/storepassword"}, StartMode::Guard},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartModeTest, testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
