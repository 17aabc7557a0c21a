// The registry as the system's own reg.exe prints it: an outside view for checking where a value
// really landed.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "winapi/Win32Handles.h"

namespace regexe {

struct Value {
  std::wstring name;
  std::wstring type;
  std::wstring data;
};

enum class View { Default, Registry64 };

namespace detail {

// reg.exe prints "    name    type    data" for each value, the key names flush left.
inline std::vector<Value> ParseValues(const std::wstring& output) {
  static const std::wstring kSeparator = L"    ";
  std::vector<Value> values;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find(L'\n', start);
    if (end == std::wstring::npos)
      end = output.size();
    std::wstring line = output.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == L'\r')
      line.pop_back();
    if (line.rfind(kSeparator, 0) != 0)
      continue;
    const std::size_t typeAt = line.find(kSeparator, kSeparator.size());
    if (typeAt == std::wstring::npos)
      continue;
    const std::size_t dataAt = line.find(kSeparator, typeAt + kSeparator.size());
    Value value;
    value.name = line.substr(kSeparator.size(), typeAt - kSeparator.size());
    value.type = line.substr(typeAt + kSeparator.size(), dataAt == std::wstring::npos
                                                             ? std::wstring::npos
                                                             : dataAt - typeAt - kSeparator.size());
    if (dataAt != std::wstring::npos)
      value.data = line.substr(dataAt + kSeparator.size());
    values.push_back(value);
  }
  return values;
}

// Runs reg.exe with the arguments: what it printed, or nothing when it failed.
inline std::optional<std::wstring> Run(const std::wstring& arguments) {
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring command = L"\"" + std::wstring(system, length) + L"\\reg.exe\" " + arguments;

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
    return std::nullopt;
  winapi::UniqueHandle reader(readEnd);
  winapi::UniqueHandle writer(writeEnd);
  SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writer.get();
  si.hStdError = writer.get();
  PROCESS_INFORMATION pi{};
  std::vector<wchar_t> buffer(command.begin(), command.end());
  buffer.push_back(L'\0');
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &si, &pi)) {
    return std::nullopt;
  }
  winapi::UniqueHandle process(pi.hProcess);
  winapi::UniqueHandle thread(pi.hThread);
  // Only the child may hold the write end, or the read below never sees the end of the output.
  writer.reset();

  std::string bytes;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(reader.get(), chunk, sizeof chunk, &read, nullptr) && read > 0) {
    bytes.append(chunk, read);
  }
  WaitForSingleObject(process.get(), INFINITE);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.get(), &exitCode);
  if (exitCode != 0)
    return std::nullopt;

  // Redirected, reg.exe writes in the OEM code page: only ASCII data compares reliably.
  std::wstring output(bytes.size(), L'\0');
  output.resize(MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                    output.data(), static_cast<int>(output.size())));
  return output;
}

}  // namespace detail

// The values of the key (for example "HKLM\SOFTWARE\..."), or nothing when reg.exe cannot open it.
inline std::optional<std::vector<Value>> QueryKey(const std::wstring& key,
                                                  View view = View::Default) {
  std::wstring arguments = L"query \"" + key + L"\"";
  if (view == View::Registry64)
    arguments += L" /reg:64";
  const std::optional<std::wstring> output = detail::Run(arguments);
  if (!output)
    return std::nullopt;
  return detail::ParseValues(*output);
}

// Stores a REG_SZ value (ASCII data without quotes), replacing one of that name; false when reg.exe
// fails.
inline bool AddString(const std::wstring& key, const std::wstring& name, const std::wstring& data) {
  return detail::Run(L"add \"" + key + L"\" /v \"" + name + L"\" /t REG_SZ /d \"" + data + L"\" /f")
      .has_value();
}

// The named value of the key, or nothing when reg.exe does not show it.
inline std::optional<Value> QueryValue(const std::wstring& key, const std::wstring& name,
                                       View view = View::Default) {
  const auto values = QueryKey(key, view);
  if (!values)
    return std::nullopt;
  for (const Value& value : *values) {
    if (value.name == name)
      return value;
  }
  return std::nullopt;
}

}  // namespace regexe
