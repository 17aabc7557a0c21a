// COM for the thread that runs the program: the Task Scheduler and the desktop shell are reached
// through it. A single-threaded apartment, as the shell's objects and a window thread need.
#pragma once

#include <objbase.h>

namespace winapi {

class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    // Every successful initialisation, S_FALSE included, is balanced by one uninitialisation.
    if (SUCCEEDED(result_))
      CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  // A failed initialisation leaves COM unusable on this thread; its callers then fail one by one.
  bool Ready() const { return SUCCEEDED(result_); }

 private:
  HRESULT result_;
};

}  // namespace winapi
