// What the enforcement tick needs to know of the password prompt and the setup dialog.
#pragma once

#include "winapi/Handle.h"

namespace guardian {

class GuardedDialog {
 public:
  // False after creation, true from the show event, false from the close event.
  bool isShow = false;

  virtual winapi::Hwnd Handle() const = 0;

 protected:
  ~GuardedDialog() = default;
};

}  // namespace guardian
