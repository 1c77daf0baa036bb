#pragma once

#include <string>

#include "baselib/settings/setting_files.h"

inline constexpr wchar_t kStandardTemplate[] = L"Standard";

// The editor's built-in setting templates and the user's own, as they are on disk at construction.
class SettingTemplates {
 public:
  SettingTemplates() { CollectSettingFiles(files_, ProductCode::Editor, true); }

  // In the order of their names.
  const SettingFileMap& files() const { return files_; }
  // Empty when there is no such template.
  std::wstring FileOf(const std::wstring& name) const { return FindSettingFile(files_, name); }
  std::wstring NameOrStandard(const std::wstring& name) const {
    return files_.contains(name) ? name : kStandardTemplate;
  }
  // Null when there is no such template.
  CBL_DataExchangePtr Open(const std::wstring& name) const {
    return files_.contains(name) ? CreateDataExchange(FileOf(name)) : nullptr;
  }

 private:
  SettingFileMap files_;
};
