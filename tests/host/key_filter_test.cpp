// The keyboard filter's decisions: single presses guarded and not, then sequences of presses and
// releases where what was dropped before decides.
#include "guardian/KeyFilter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using guardian::KeyFilter;
using guardian::KeyVerdict;
using namespace winapi;

constexpr KeyVerdict kPass = KeyVerdict::Pass;
constexpr KeyVerdict kDrop = KeyVerdict::Drop;

// Virtual keys as a keyboard's hook sees them (the left and right modifier keys apart).
constexpr unsigned kVkLeftAlt = 0xA4;
constexpr unsigned kVkLeftCtrl = 0xA2;
constexpr unsigned kVkF4 = 0x73;
constexpr unsigned kVkVolumeUp = 0xAF;
constexpr unsigned kVkSpace = 0x20;

// The modifiers the system reports with an event.
enum Mods : unsigned { kNone = 0, kAlt = 1, kCtrl = 2, kWin = 4 };

KeyStroke Key(unsigned vk, bool down, unsigned mods) {
  KeyStroke key;
  key.virtualKey = vk;
  key.down = down;
  key.altDown = (mods & kAlt) != 0;
  key.ctrlDown = (mods & kCtrl) != 0;
  key.windowsKeyDown = (mods & kWin) != 0;
  return key;
}
KeyStroke Down(unsigned vk, unsigned mods = kNone) {
  return Key(vk, true, mods);
}
KeyStroke Up(unsigned vk, unsigned mods = kNone) {
  return Key(vk, false, mods);
}

const char* Name(KeyVerdict v) {
  return v == kDrop ? "Drop" : "Pass";
}

// --- one press and its release, from a fresh filter ---------------------------------------------

struct PressCase {
  const char* name;
  KeyStroke press;
  KeyVerdict guarded;
};

class KeyFilterPressTest : public testing::TestWithParam<PressCase> {};

TEST_P(KeyFilterPressTest, GuardedAsTheTableSays_UnguardedPasses_ReleaseAsItsPress) {
  const PressCase& c = GetParam();
  KeyStroke release = c.press;
  release.down = false;

  KeyFilter guarded;
  EXPECT_EQ(guarded.Judge(c.press, true), c.guarded);
  EXPECT_EQ(guarded.Judge(release, true), c.guarded) << "the release";

  KeyFilter off;
  EXPECT_EQ(off.Judge(c.press, false), kPass);
  EXPECT_EQ(off.Judge(release, false), kPass) << "the release";
}

const PressCase kPressCases[] = {
    {"Letter_Passes", Down('A'), kPass},
    {"Digit_Passes", Down('1'), kPass},
    {"Space_PassesForTheInputMethod", Down(kVkSpace), kPass},
    {"AltAlone_Passes", Down(kVkLeftAlt, kAlt), kPass},
    {"CtrlC_Passes", Down('C', kCtrl), kPass},
    {"AltF4_Passes", Down(kVkF4, kAlt), kPass},
    {"TabAlone_Passes", Down(kVkTab), kPass},
    {"CtrlTab_Passes", Down(kVkTab, kCtrl), kPass},
    {"EscapeAlone_Passes", Down(kVkEscape), kPass},
    {"VolumeKey_Passes", Down(kVkVolumeUp), kPass},
    {"LeftWindowsKey_Dropped", Down(kVkLwin), kDrop},
    {"RightWindowsKey_Dropped", Down(kVkRwin), kDrop},
    // A Windows key the system saw go down (held before the guard came on).
    {"LetterWithWindowsKeyHeld_Dropped", Down('R', kWin), kDrop},
    {"AltWithWindowsKeyHeld_Dropped", Down(kVkLeftAlt, kAlt | kWin), kDrop},
    {"AltTab_Dropped", Down(kVkTab, kAlt), kDrop},
    {"CtrlAltTab_Dropped", Down(kVkTab, kAlt | kCtrl), kDrop},
    {"AltEsc_Dropped", Down(kVkEscape, kAlt), kDrop},
    // Also Ctrl+Shift+Esc, Task Manager: Shift does not matter.
    {"CtrlEsc_Dropped", Down(kVkEscape, kCtrl), kDrop},
    {"BrowserHomeKey_Dropped", Down(kVkBrowserHome), kDrop},
    {"BrowserSearchKey_Dropped", Down(kVkBrowserSearch), kDrop},
    {"MailKey_Dropped", Down(kVkLaunchMail), kDrop},
    {"CalculatorKey_Dropped", Down(kVkLaunchApp2), kDrop},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyFilterPressTest, testing::ValuesIn(kPressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- sequences -------------------------------------------------------------------------------

struct Step {
  KeyStroke key;
  KeyVerdict expected;
  bool guarding = true;
  // The input went to another desktop and came back before this key.
  bool desktopSwitchedBefore = false;
};

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const SequenceCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyFilterSequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(KeyFilterSequenceTest, EveryStepAsExpected) {
  KeyFilter filter;
  const std::vector<Step>& steps = GetParam().steps;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].desktopSwitchedBefore)
      filter.ForgetHeldKeys();
    EXPECT_EQ(Name(filter.Judge(steps[i].key, steps[i].guarding)), Name(steps[i].expected))
        << "step " << i;
  }
}

const SequenceCase kSequenceCases[] = {
    // The system never saw the dropped Windows key, so only the filter knows it is held.
    {"WinR_DroppedWindowsKeyStillCountsAsHeld",
     {{Down(kVkLwin), kDrop}, {Down('R'), kDrop}, {Up('R'), kDrop}, {Up(kVkLwin), kDrop}}},
    {"WindowsKeyRepeats_AllDroppedAndSoIsItsRelease",
     {{Down(kVkLwin), kDrop},
      {Down(kVkLwin), kDrop},
      {Down(kVkLwin), kDrop},
      {Up(kVkLwin), kDrop},
      {Down('R'), kPass}}},
    {"WindowsKeyReleased_TypingPassesAgain",
     {{Down(kVkLwin), kDrop}, {Up(kVkLwin), kDrop}, {Down('R'), kPass}, {Up('R'), kPass}}},
    {"BothWindowsKeys_OneStillHeldKeepsDropping",
     {{Down(kVkRwin), kDrop},
      {Down(kVkLwin), kDrop},
      {Up(kVkLwin), kDrop},
      {Down(kVkTab), kDrop},
      {Up(kVkTab), kDrop},
      {Up(kVkRwin), kDrop},
      {Down(kVkTab), kPass}}},
    {"AltTab_AltPassesTabDropped",
     {{Down(kVkLeftAlt, kAlt), kPass},
      {Down(kVkTab, kAlt), kDrop},
      {Down(kVkTab, kAlt), kDrop},
      {Up(kVkTab, kAlt), kDrop},
      {Up(kVkLeftAlt, kAlt), kPass}}},
    // The release belongs to the dropped press, whatever the modifiers say by then.
    {"AltReleasedBeforeTab_TabReleaseStillDropped",
     {{Down(kVkLeftAlt, kAlt), kPass},
      {Down(kVkTab, kAlt), kDrop},
      {Up(kVkLeftAlt, kAlt), kPass},
      {Up(kVkTab), kDrop}}},
    // A press that passed keeps its release, or the meeting window would think Ctrl held.
    {"CtrlHeldThenWindowsKey_CtrlReleasePasses",
     {{Down(kVkLeftCtrl, kCtrl), kPass},
      {Down(kVkLwin, kCtrl), kDrop},
      {Up(kVkLeftCtrl, kCtrl), kPass},
      {Up(kVkLwin), kDrop}}},
    {"ModifierPressedWhileWindowsKeyHeld_DroppedWithItsRelease",
     {{Down(kVkLwin), kDrop},
      {Down(kVkLeftCtrl), kDrop},
      {Up(kVkLwin), kDrop},
      {Up(kVkLeftCtrl), kDrop},
      {Down(kVkEscape), kPass}}},
    {"GuardOffBeforeTheRelease_ReleaseStillDropped",
     {{Down(kVkLwin), kDrop},
      {.key = Up(kVkLwin), .expected = kDrop, .guarding = false},
      {.key = Down('R'), .expected = kPass, .guarding = false}}},
    {"GuardOffWhileWindowsKeyHeld_ItsRepeatPassesAndSoDoesTheRelease",
     {{Down(kVkLwin), kDrop},
      {.key = Down(kVkLwin), .expected = kPass, .guarding = false},
      {.key = Up(kVkLwin, kWin), .expected = kPass, .guarding = false}}},
    // The system saw this press: its release must reach it too.
    {"GuardOnWhileWindowsKeyHeld_LettersDroppedReleasePasses",
     {{.key = Down(kVkLwin), .expected = kPass, .guarding = false},
      {Down('R', kWin), kDrop},
      {Up('R', kWin), kDrop},
      {Up(kVkLwin, kWin), kPass}}},
    // Win+L: the release comes on the lock screen, where the hook sees nothing.
    {"DesktopSwitched_DroppedWindowsKeyForgotten",
     {{Down(kVkLwin), kDrop},
      {Down('L'), kDrop},
      {.key = Down('A'), .expected = kPass, .desktopSwitchedBefore = true},
      {Up('A'), kPass},
      {Down(kVkLwin), kDrop}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyFilterSequenceTest, testing::ValuesIn(kSequenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- what the record counts: each press the child made that was dropped, once ----------------

TEST(KeyFilterCount, EachDroppedPressOnceByItsShortcut_RepeatsReleasesAndPassedKeysNot) {
  using guardian::Shortcut;
  struct Step {
    KeyStroke key;
    std::optional<Shortcut> counted;
  };
  const Step steps[] = {
      {Down(kVkLwin), Shortcut::WindowsKey},
      {Down(kVkLwin), std::nullopt},  // held down, repeating
      {Down('R'), Shortcut::WindowsKey},
      {Up('R'), std::nullopt},
      {Up(kVkLwin), std::nullopt},
      {Down(kVkTab, kAlt), Shortcut::AltTab},
      {Down(kVkEscape, kAlt), Shortcut::AltEsc},
      {Up(kVkEscape, kAlt), std::nullopt},
      {Down(kVkEscape, kCtrl), Shortcut::CtrlEsc},
      {Up(kVkEscape, kCtrl), std::nullopt},
      {Down(kVkEscape, kCtrl | kAlt), Shortcut::CtrlEsc},
      {Down(kVkBrowserHome), Shortcut::LaunchKey},
      {Down('A'), std::nullopt},
      {Down(kVkF4, kAlt), std::nullopt},
  };
  KeyFilter filter;
  for (const Step& step : steps) {
    filter.Judge(step.key, true);
    EXPECT_EQ(filter.NewlyDropped(), step.counted) << "key " << step.key.virtualKey;
  }
  filter.Judge(Down(kVkLwin), false);
  EXPECT_EQ(filter.NewlyDropped(), std::nullopt) << "counted while not guarding";
}

}  // namespace
