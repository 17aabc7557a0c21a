// The system's time zone.
#pragma once

#include "winapi/Calendar.h"

namespace winapi {

class Win32Calendar final : public Calendar {
 public:
  LocalTime ToLocal(std::uint64_t utc) override;
  std::uint64_t ToUtc(const LocalDate& date, int minute) override;
};

}  // namespace winapi
