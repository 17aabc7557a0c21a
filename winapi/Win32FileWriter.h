// The export's file on real Windows: replaced in one go, without following a link the parent did
// not choose.
#pragma once

#include "winapi/FileWriter.h"

namespace winapi {

class Win32FileWriter final : public FileWriter {
 public:
  std::uint32_t Replace(const std::wstring& path, std::string_view bytes) override;
};

}  // namespace winapi
