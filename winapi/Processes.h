// Ending another program's process: what the guard does to a program that fights the lock. Behind
// an interface so that when it is done is host-tested.
#pragma once

namespace winapi {

class Processes {
 public:
  virtual ~Processes() = default;
  // Whether the process was told to end; false when it could not be opened or ended (already
  // gone, or protected from this process).
  virtual bool End(unsigned long processId) = 0;
};

}  // namespace winapi
