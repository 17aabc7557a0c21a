// StudyFence.exe /hash with real typing and clicks: refused when the two entries differ, and for
// the same password twice a stored form that the program's own check accepts for it, which the
// copy button puts on the clipboard. Nothing is stored.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/HashForm.h"
#include "settings/PasswordHash.h"
#include "settings/StoreNames.h"
#include "support/TestBed.h"
#include "support/dialogs_UserInput.h"

namespace {

using namespace std::chrono_literals;
using testbed::Poll;
using testbed::Process;
using testbed::WaitUntil;

constexpr wchar_t kPassword[] = L"Deploy-Secret 1";

// Asked of the control itself: GetWindowTextW gives another process's edit control's caption,
// which its typing does not change.
std::wstring TextOf(HWND window) {
  const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

HWND FocusOf(DWORD threadId) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

// The dialog's children of a class, from the top down.
std::vector<HWND> Children(HWND dialog, const wchar_t* className) {
  std::vector<HWND> found;
  for (HWND w = FindWindowExW(dialog, nullptr, className, nullptr); w != nullptr;
       w = FindWindowExW(dialog, w, className, nullptr)) {
    found.push_back(w);
  }
  const auto top = [](HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r.top;
  };
  std::sort(found.begin(), found.end(), [&](HWND a, HWND b) { return top(a) < top(b); });
  return found;
}

HWND ButtonNamed(HWND dialog, const wchar_t* caption) {
  return FindWindowExW(dialog, nullptr, L"Button", caption);
}

std::optional<std::wstring> ClipboardText() {
  if (!OpenClipboard(nullptr))
    return std::nullopt;
  std::optional<std::wstring> text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

class HashDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    testbed::ClearSettings();
    program_ = Process(testbed::BinDir() + L"\\" + testbed::kProgramExe, L"/hash");
    ASSERT_TRUE(program_.Started());
    ASSERT_TRUE(WaitUntil([&] {
      dialog_ = testbed::FindProcessWindow(program_.Id(), L"TFrmHash");
      return dialog_ != nullptr && IsWindowVisible(dialog_);
    }));
    const std::vector<HWND> edits = Children(dialog_, L"Edit");
    ASSERT_EQ(edits.size(), 3u);
    password_ = edits[0];
    again_ = edits[1];
    stored_ = edits[2];
    status_ = Children(dialog_, L"Static").back();
  }
  void TearDown() override {
    if (dialog_ != nullptr)
      PostMessageW(dialog_, WM_CLOSE, 0, 0);
    EXPECT_EQ(program_.WaitForExit(10s), 0u);
  }

  // Typed as a user types: the field clicked, its text replaced. The masked text cannot be read
  // back, so the caller checks the outcome and types again when a busy X server dropped keys.
  void TypeInto(HWND field, const std::wstring& text) {
    const DWORD thread = GetWindowThreadProcessId(field, nullptr);
    testbed::ClickOn(field);
    Poll([&] { return FocusOf(thread) == field; }, 2s);
    testbed::PressKey(VK_HOME);
    testbed::PressKeys({VK_SHIFT, VK_END});
    testbed::TypeText(text);
  }

  // Both entries typed and the make button clicked, tried again as a user would until the status
  // line answers `status`.
  bool Make(const std::wstring& first, const std::wstring& second, const wchar_t* status) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      SetWindowTextW(status_, L"");
      TypeInto(password_, first);
      TypeInto(again_, second);
      testbed::ClickOn(ButtonNamed(dialog_, L"生成"));
      if (WaitUntil([&] { return !TextOf(status_).empty(); }, 3s) && TextOf(status_) == status)
        return true;
    }
    return false;
  }

  Process program_;
  HWND dialog_ = nullptr;
  HWND password_ = nullptr;
  HWND again_ = nullptr;
  HWND stored_ = nullptr;
  HWND status_ = nullptr;
};

TEST_F(HashDialogTest, TheSamePasswordTwice_ShowsAFormThatVerifiesIt_AndCopiesIt) {
  ASSERT_TRUE(Make(kPassword, L"other", dialogs::kStatusPasswordsDiffer)) << TextOf(status_);
  EXPECT_EQ(TextOf(stored_), L"");

  ASSERT_TRUE(Make(kPassword, kPassword, dialogs::kStatusHashMade)) << TextOf(status_);
  const std::wstring stored = TextOf(stored_);
  EXPECT_TRUE(settings::VerifyPassword(kPassword, stored)) << stored;
  EXPECT_EQ(settings::FormOf(stored), settings::PasswordForm::Pbkdf2);

  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  for (int attempt = 0; attempt < 3 && ClipboardText() != stored; ++attempt) {
    testbed::ClickOn(ButtonNamed(dialog_, L"复制"));
    WaitUntil([&] { return ClipboardText() == stored; }, 3s);
  }
  EXPECT_EQ(ClipboardText(), stored);
  EXPECT_EQ(TextOf(status_), dialogs::kStatusCopied);

  // The dialog stores nothing.
  DWORD size = 0;
  EXPECT_EQ(testbed::GetStoredValue(settings::kPasswordValue, RRF_RT_ANY, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
}

}  // namespace
