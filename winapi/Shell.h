// The shell's ways of opening a document or URL, and what the choice between them depends on: the
// kind of token this process runs with. Behind an interface so that the choice is host-tested.
#pragma once

#include "winapi/Handle.h"

namespace winapi {

// TOKEN_ELEVATION, with a value for a token that could not be read.
enum class Elevation { Elevated, NotElevated, Unknown };

class Shell {
 public:
  virtual ~Shell() = default;

  // Elevated: this process has an administrator's full rights, whether as the elevated half of a
  // split token (UAC on) or without a split (the built-in Administrator, UAC off).
  virtual Elevation TokenElevation() = 0;
  // Opens the file or URL through the desktop shell, so that what starts runs with the desktop
  // user's rights, not with this process's. False when the desktop shell cannot be reached or
  // refuses the request.
  virtual bool ShellExecuteAsDesktopUser(const wchar_t* file) = 0;
  // Opens the file or URL from this process, with its rights. Named after ShellExecuteW because
  // <shellapi.h> turns "ShellExecute" into that.
  virtual bool ShellExecuteW(Hwnd owner, const wchar_t* file) = 0;
};

}  // namespace winapi
