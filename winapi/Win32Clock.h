// The system clock.
#pragma once

#include "winapi/Clock.h"

namespace winapi {

class Win32Clock final : public Clock {
 public:
  std::uint64_t Now() override;
};

}  // namespace winapi
