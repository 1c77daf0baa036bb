#pragma once

#include <string>

#include "baselib/lang/language_id.h"

namespace Localization {

struct LanguageTableEntry {
  const wchar_t* display_name;
  // The culture code that names the pack and its folder.
  const wchar_t* code;
};

// English for an id that has no row.
const LanguageTableEntry& FindLanguage(LanguageId id);

// Empty without an install folder.
std::wstring LanguagePackPath(const std::wstring& install_folder, LanguageId id);

}  // namespace Localization
