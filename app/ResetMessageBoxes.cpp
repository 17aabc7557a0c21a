#include "app/ResetMessageBoxes.h"

#include <windows.h>

#include "guardian/ResetTexts.h"

namespace app {

namespace {

// A reset is started from the Start menu or a prompt and has no window of its own: its boxes come
// to the front and go into the always-on-top group, where the guard's windows are.
constexpr UINT kInFront = MB_SETFOREGROUND | MB_TOPMOST;

}  // namespace

bool ResetMessageBoxes::Confirm(const std::wstring& question) {
  // No is the default: Enter alone changes nothing.
  return MessageBoxW(nullptr, question.c_str(), guardian::kResetCaption,
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | kInFront) == IDYES;
}

void ResetMessageBoxes::Tell(const std::wstring& notice, bool failed) {
  MessageBoxW(nullptr, notice.c_str(), guardian::kResetCaption,
              MB_OK | (failed ? MB_ICONERROR : MB_ICONINFORMATION) | kInFront);
}

}  // namespace app
