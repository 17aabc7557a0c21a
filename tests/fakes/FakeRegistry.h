// An in-memory registry that can be told to fail an open, a read, a write or a delete.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "winapi/Registry.h"

namespace fakes {

// Registry string data: UTF-16 units with the terminating null, as the real registry stores it.
inline std::vector<std::uint8_t> StringData(const std::wstring& text) {
  std::vector<std::uint8_t> data;
  for (wchar_t c : text) {
    const auto unit = static_cast<char16_t>(c);
    data.insert(data.end(), reinterpret_cast<const std::uint8_t*>(&unit),
                reinterpret_cast<const std::uint8_t*>(&unit) + sizeof unit);
  }
  data.insert(data.end(), sizeof(char16_t), 0);
  return data;
}

// REG_DWORD data: four bytes, little-endian.
inline std::vector<std::uint8_t> DwordData(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// REG_QWORD data: eight bytes, little-endian.
inline std::vector<std::uint8_t> QwordData(std::uint64_t value) {
  std::vector<std::uint8_t> data;
  for (int i = 0; i < 8; ++i)
    data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return data;
}

class FakeRegistry final : public winapi::Registry {
 public:
  using Values = std::map<std::wstring, winapi::RegistryValue>;

  struct Open {
    winapi::Hive hive;
    std::wstring path;
    unsigned long access;
    bool adminOnly = false;  // through CreateAdminOnlyKey
  };

  // Error codes to answer instead of doing the operation; kErrorSuccess means it works.
  long openError = winapi::kErrorSuccess;
  long queryError = winapi::kErrorSuccess;
  long setError = winapi::kErrorSuccess;
  long deleteError = winapi::kErrorSuccess;

  std::vector<Open> opens;
  int writes = 0;  // value writes attempted, failed ones too

  Values& Key(winapi::Hive hive, const std::wstring& path) { return keys_[{hive, path}]; }
  bool HasKey(winapi::Hive hive, const std::wstring& path) const {
    return keys_.count({hive, path}) != 0;
  }

  winapi::OpenedKey CreateKey(winapi::Hive hive, const std::wstring& path,
                              unsigned long access) override {
    opens.push_back({hive, path, access});
    if (openError != winapi::kErrorSuccess)
      return {openError, nullptr};
    return {winapi::kErrorSuccess, std::make_unique<FakeKey>(*this, Key(hive, path))};
  }

  winapi::OpenedKey OpenKey(winapi::Hive hive, const std::wstring& path,
                            unsigned long access) override {
    opens.push_back({hive, path, access});
    if (openError != winapi::kErrorSuccess)
      return {openError, nullptr};
    if (!HasKey(hive, path))
      return {winapi::kErrorFileNotFound, nullptr};
    return {winapi::kErrorSuccess, std::make_unique<FakeKey>(*this, Key(hive, path))};
  }

  winapi::OpenedKey CreateAdminOnlyKey(winapi::Hive hive, const std::wstring& path,
                                       unsigned long access) override {
    opens.push_back({hive, path, access, true});
    if (openError != winapi::kErrorSuccess)
      return {openError, nullptr};
    adminOnlyKeys.insert({hive, path});
    return {winapi::kErrorSuccess, std::make_unique<FakeKey>(*this, Key(hive, path))};
  }

  // Keys given the admin-only DACL.
  std::set<std::tuple<winapi::Hive, std::wstring>> adminOnlyKeys;

 private:
  class FakeKey final : public winapi::RegistryKey {
   public:
    FakeKey(FakeRegistry& registry, Values& values) : registry_(registry), values_(values) {}

    long QueryValue(const std::wstring& name, winapi::RegistryValue& value) override {
      value = {};
      if (registry_.queryError != winapi::kErrorSuccess)
        return registry_.queryError;
      const auto found = values_.find(name);
      if (found == values_.end())
        return winapi::kErrorFileNotFound;
      value = found->second;
      return winapi::kErrorSuccess;
    }

    long SetStringValue(const std::wstring& name, const std::wstring& text) override {
      ++registry_.writes;
      if (registry_.setError != winapi::kErrorSuccess)
        return registry_.setError;
      values_[name] = {winapi::kRegSz, StringData(text)};
      return winapi::kErrorSuccess;
    }

    long SetDwordValue(const std::wstring& name, std::uint32_t value) override {
      ++registry_.writes;
      if (registry_.setError != winapi::kErrorSuccess)
        return registry_.setError;
      values_[name] = {winapi::kRegDword, DwordData(value)};
      return winapi::kErrorSuccess;
    }

    long SetQwordValue(const std::wstring& name, std::uint64_t value) override {
      ++registry_.writes;
      if (registry_.setError != winapi::kErrorSuccess)
        return registry_.setError;
      values_[name] = {winapi::kRegQword, QwordData(value)};
      return winapi::kErrorSuccess;
    }

    long SetMultiStringValue(const std::wstring& name,
                             const std::vector<std::wstring>& strings) override {
      ++registry_.writes;
      if (registry_.setError != winapi::kErrorSuccess)
        return registry_.setError;
      values_[name] = {winapi::kRegMultiSz, winapi::MultiStringData(strings)};
      return winapi::kErrorSuccess;
    }

    long DeleteValue(const std::wstring& name) override {
      if (registry_.deleteError != winapi::kErrorSuccess)
        return registry_.deleteError;
      return values_.erase(name) != 0 ? winapi::kErrorSuccess : winapi::kErrorFileNotFound;
    }

   private:
    FakeRegistry& registry_;
    Values& values_;
  };

  std::map<std::tuple<winapi::Hive, std::wstring>, Values> keys_;
};

}  // namespace fakes
