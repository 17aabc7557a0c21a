// A window timer that lives exactly as long as this object; the owner form receives OnTimer(id).
#pragma once

#include <windows.h>

namespace forms {

class TTimer {
 public:
  TTimer(HWND owner, UINT_PTR id, UINT intervalMs) : owner_(owner), id_(id) {
    SetTimer(owner_, id_, intervalMs, nullptr);
  }
  ~TTimer() { KillTimer(owner_, id_); }
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  UINT_PTR Id() const { return id_; }

 private:
  HWND owner_;
  UINT_PTR id_;
};

}  // namespace forms
