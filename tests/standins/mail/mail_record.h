#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "baselib/win/whole_file.h"
#include "baselib/win/wide_text.h"

// The mail stand-ins append "key=value" lines, in UTF-8, to the file that HALVANE_MAIL_RECORD names.
namespace standin {

inline std::wstring Setting(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  GetEnvironmentVariableW(name, value, MAX_PATH);
  return value;
}

inline void Record(const char* key, const std::wstring& value) {
  std::ofstream(std::filesystem::path(Setting(L"HALVANE_MAIL_RECORD")), std::ios::app | std::ios::binary)
      << key << '=' << WideToUtf8(value) << '\n';
}

// The first line of the file, read while the sender still has to keep it.
inline void RecordContent(const std::wstring& path) {
  const std::string content = ReadFileBytes(path).value_or("(unreadable)");
  Record("content", Utf8ToWide(content.substr(0, content.find_first_of("\r\n"))));
}

}  // namespace standin
