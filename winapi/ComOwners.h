// Owner types for COM interface pointers, BSTRs and VARIANTs: each is released exactly once.
#pragma once

#include <oleauto.h>
#include <unknwn.h>

#include <string>

#include "winapi/Unique.h"

namespace winapi {

template <typename Interface>
struct ComTraits {
  using Handle = Interface*;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle p) { p->Release(); }
};

// Call through it with ->; IID_PPV_ARGS(owner.put()) fills it.
template <typename Interface>
class ComPtr : public Unique<ComTraits<Interface>> {
 public:
  using Unique<ComTraits<Interface>>::Unique;
  Interface* operator->() const { return this->get(); }
  // For CoCreateInstance and the like, which hand the new reference out as void**.
  void** put_void() { return reinterpret_cast<void**>(this->put()); }
};

struct BstrTraits {
  using Handle = BSTR;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle s) { SysFreeString(s); }
};

using UniqueBstr = Unique<BstrTraits>;

inline UniqueBstr MakeBstr(const std::wstring& text) {
  return UniqueBstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

// A VARIANT cleared when it goes; empty unless given a 32-bit integer.
class UniqueVariant {
 public:
  UniqueVariant() { VariantInit(&value_); }
  explicit UniqueVariant(LONG number) : UniqueVariant() {
    value_.vt = VT_I4;
    value_.lVal = number;
  }
  UniqueVariant(const UniqueVariant&) = delete;
  UniqueVariant& operator=(const UniqueVariant&) = delete;
  ~UniqueVariant() { VariantClear(&value_); }

  VARIANT* get() { return &value_; }
  // For the by-value parameters of automation methods; the callee does not take ownership.
  const VARIANT& value() const { return value_; }

 private:
  VARIANT value_;
};

}  // namespace winapi
