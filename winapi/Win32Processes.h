// Ending another program's process with TerminateProcess.
#pragma once

#include "winapi/Processes.h"

namespace winapi {

class Win32Processes final : public Processes {
 public:
  bool End(unsigned long processId) override;
};

}  // namespace winapi
