// The input desktop for tests: a name, or none (the secure desktop unreadable), a switch that
// moves the input to the own desktop unless refused, and every switch counted.
#pragma once

#include <optional>
#include <string>

#include "winapi/Error.h"
#include "winapi/InputDesktop.h"

namespace fakes {

class FakeInputDesktop final : public winapi::InputDesktop {
 public:
  static constexpr long kAccessDenied = 5;

  std::wstring own = L"Default";
  // Nothing: the input desktop cannot be opened.
  std::optional<std::wstring> input = L"Default";
  // The name was opened but cannot be read.
  bool nameUnreadable = false;
  bool refuseSwitch = false;
  int reads = 0;
  int switches = 0;

  std::optional<std::wstring> InputDesktopName() override {
    ++reads;
    if (nameUnreadable && input)
      throw winapi::Win32Error(kAccessDenied, "reading the input desktop's name");
    return input;
  }
  std::wstring OwnDesktopName() override { return own; }
  void SwitchToOwnDesktop() override {
    ++switches;
    if (refuseSwitch)
      throw winapi::Win32Error(kAccessDenied, "SwitchDesktop to the own desktop");
    input = own;
  }
};

}  // namespace fakes
