// The reset's question and notices as message boxes, over whatever the screens show.
#pragma once

#include "guardian/PasswordResetCommand.h"

namespace app {

class ResetMessageBoxes final : public guardian::ResetDialogs {
 public:
  bool Confirm(const std::wstring& question) override;
  void Tell(const std::wstring& notice, bool failed) override;
};

}  // namespace app
