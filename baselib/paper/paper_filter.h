#pragma once

#include <set>
#include <string>
#include <string_view>

#include "baselib/win/wide_text.h"

// Which of a printer's forms "TolvaPaperFilter.ini" hides.
struct PaperFilter {
  static constexpr int kHideBuiltIn = 1;
  static constexpr int kHidePrinter = 2;
  static constexpr int kHideUserDefined = 4;
  static constexpr int kHideListed = 8;

  int flags = 0;
  std::set<std::wstring, LessIgnoreCase> names;
};

// The file's second line switches the filter on, the third has the flags and the rest are names in UTF-8. A file of
// another form hides nothing.
PaperFilter ReadPaperFilterList(std::string_view file);
