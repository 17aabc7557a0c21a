// The timetable as the child meets it under Wine: the real program with a lesson that starts a
// minute after it, the PC free before, the meeting program opened and guarded at the start, and
// let go at the end. Real minutes pass: this suite has a longer timeout than the others.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/CopyElsewhere.h"
#include "support/TestBed.h"
#include "support/Tray.h"

namespace {

using namespace std::chrono_literals;
using testbed::CopyElsewhere;
using testbed::Process;
using testbed::WaitUntil;

constexpr wchar_t kCoverClass[] = L"TStudyFenceCover";

std::wstring Exe(const wchar_t* name) {
  return testbed::BinDir() + L"\\" + name;
}

class LessonTest : public testing::Test {
 protected:
  void TearDown() override { testbed::ClearSettings(); }

  void StartProgram() {
    guard_ = Process(Exe(testbed::kProgramExe));
    ASSERT_TRUE(WaitUntil([&] {
      HWND controller = testbed::FindProcessWindow(guard_.Id(), L"TfrmAssistant");
      return controller != nullptr && IsWindowVisible(controller);
    }));
    ASSERT_TRUE(WaitUntil([] { return !testbed::WineTrayIcons().empty(); }));
  }
  HWND StartMeeting(Process& meeting) {
    meeting = Process(Exe(L"meeting_standin.exe"));
    HWND hwnd = nullptr;
    WaitUntil([&] { return (hwnd = testbed::FindProcessWindow(meeting.Id(), L"MeetingStandIn")); });
    return hwnd;
  }
  bool Uncovered() const {
    HWND cover = testbed::FindProcessWindow(guard_.Id(), kCoverClass);
    return cover == nullptr || !IsWindowVisible(cover);
  }

  using Clock = std::chrono::steady_clock;

  struct Lesson {
    Clock::time_point start;
    std::wstring hint;  // the tray icon's while the PC is free before it
  };

  // One lesson of one minute today, no lead time: from the first whole minute at least `ahead`
  // away, so that the test sees the PC free first.
  Lesson StoreLessonSoon(std::chrono::seconds ahead) {
    while (true) {
      SYSTEMTIME now{};
      GetLocalTime(&now);
      const int second = (now.wHour * 60 + now.wMinute) * 60 + now.wSecond;
      const int start = (second + static_cast<int>(ahead.count()) + 59) / 60;
      // A lesson ends on the day it starts: too near midnight, the next day's first minutes do.
      if (start + 1 >= 24 * 60) {
        Sleep(5000);
        continue;
      }
      const int weekday = now.wDayOfWeek == 0 ? 7 : now.wDayOfWeek;
      wchar_t line[32];
      swprintf(line, 32, L"%d %02d:%02d-%02d:%02d", weekday, start / 60, start % 60,
               (start + 1) / 60, (start + 1) % 60);
      EXPECT_TRUE(testbed::StoreTimetable({line}, 0));
      const auto untilStart =
          std::chrono::milliseconds(start * 60'000LL - second * 1000LL - now.wMilliseconds);
      constexpr const wchar_t* kDays[] = {L"周一", L"周二", L"周三", L"周四",
                                          L"周五", L"周六", L"周日"};
      wchar_t hint[32];
      swprintf(hint, 32, L"下节课：%ls %02d:%02d", kDays[weekday - 1], start / 60, start % 60);
      return {Clock::now() + untilStart, hint};
    }
  }
  static bool HintIs(const std::wstring& hint) {
    const std::vector<std::wstring> hints = testbed::WineTrayHints();
    return std::find(hints.begin(), hints.end(), hint) != hints.end();
  }
  void StoreMeetingPath(const std::wstring& path) {
    EXPECT_TRUE(testbed::StoreValue(L"meetingPath", REG_SZ, path.c_str(),
                                    static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))));
  }

  Process guard_;
};

TEST_F(LessonTest, FreeBeforeTheLesson_OpenedAndPinnedAtItsStart_ReleasedAtItsEnd) {
  testbed::StoreDigest(testbed::kSampleStored);
  StoreMeetingPath(Exe(L"meeting_standin.exe"));
  const Lesson lesson = StoreLessonSoon(15s);
  const auto start = lesson.start;
  const auto end = start + 60s;
  Process meeting;
  HWND meetingWindow = StartMeeting(meeting);
  ASSERT_NE(meetingWindow, nullptr);
  const CopyElsewhere other(L"taskmgr_standin.exe", L"otherprogram");
  Process program(other.Path(), L"--class Notepad");
  HWND window = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] { return (window = testbed::FindProcessWindow(program.Id(), L"Notepad")) != nullptr; }));
  StartProgram();

  // Before the lesson: another program in front stays, the meeting window is neither pinned nor
  // maximised, and nothing is locked once it is closed.
  SetForegroundWindow(window);
  testbed::Pump(1500ms);
  EXPECT_FALSE(IsIconic(window));
  EXPECT_FALSE(testbed::IsTopmost(meetingWindow));
  EXPECT_FALSE(testbed::CoversScreen(meetingWindow));
  EXPECT_TRUE(WaitUntil([&] { return HintIs(lesson.hint); }, 2s)) << "no hint of the lesson";
  meeting.Kill();
  EXPECT_FALSE(WaitUntil([&] { return !Uncovered(); }, 1500ms)) << "locked before the lesson";
  ASSERT_LT(Clock::now(), start - 1s) << "too slow a start to see the PC before the lesson";

  // At the start the guard opens the meeting program itself, and guards its window.
  HWND opened = nullptr;
  ASSERT_TRUE(
      WaitUntil([&] { return (opened = FindWindowW(L"MeetingStandIn", nullptr)); },
                std::chrono::duration_cast<std::chrono::milliseconds>(start - Clock::now()) + 15s))
      << "the meeting program was not opened";
  EXPECT_GT(Clock::now(), start - 1s) << "opened before the lesson";
  DWORD openedId = 0;
  GetWindowThreadProcessId(opened, &openedId);
  EXPECT_TRUE(WaitUntil([&] { return testbed::CoversScreen(opened); })) << "not maximised";
  // Put away when the lesson's locked screen came; the child brings it back, and again should
  // the new meeting window take the front after that, until the meeting window goes above it.
  EXPECT_TRUE(WaitUntil([&] {
    if (testbed::IsTopmost(opened))
      return true;
    if (GetForegroundWindow() != window) {
      ShowWindow(window, SW_RESTORE);
      SetForegroundWindow(window);
    }
    return false;
  })) << "not pinned in the lesson";
  // The guard puts away the window in front. Restored by the last look above just as the meeting
  // window took the front, it would wait behind that window, out of sight: the child clicks it.
  EXPECT_TRUE(WaitUntil([&] {
    if (IsIconic(window))
      return true;
    if (GetForegroundWindow() != window)
      SetForegroundWindow(window);
    return false;
  })) << "not put away";
  EXPECT_TRUE(HintIs(L"StudyFence"));

  // Pinned to the end of the lesson, then let go, the program still there with its icon.
  EXPECT_FALSE(
      WaitUntil([&] { return !testbed::IsTopmost(opened); },
                std::chrono::duration_cast<std::chrono::milliseconds>(end - 2s - Clock::now())))
      << "let go during the lesson";
  EXPECT_TRUE(WaitUntil([&] { return !testbed::IsTopmost(opened); }, 15s)) << "never let go";
  EXPECT_GT(Clock::now(), end - 1s);
  // The same lesson next week.
  EXPECT_TRUE(WaitUntil([&] { return HintIs(lesson.hint); }, 2s));
  EXPECT_TRUE(guard_.Running());
  EXPECT_FALSE(testbed::WineTrayIcons().empty());
  testbed::EndProcess(openedId);
  EXPECT_FALSE(WaitUntil([&] { return !Uncovered(); }, 1500ms)) << "locked after the lesson";
}

}  // namespace
