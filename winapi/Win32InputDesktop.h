// The input desktop through OpenInputDesktop, GetUserObjectInformationW and SwitchDesktop.
#pragma once

#include "winapi/InputDesktop.h"

namespace winapi {

class Win32InputDesktop final : public InputDesktop {
 public:
  std::optional<std::wstring> InputDesktopName() override;
  std::wstring OwnDesktopName() override;
  void SwitchToOwnDesktop() override;
};

}  // namespace winapi
