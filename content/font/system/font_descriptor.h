#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "content/font/system/log_font.h"
#include "core/text/wide_string.h"

struct FontNameRecord {
  uint16_t platform;
  uint16_t encoding;
  uint16_t language;
  CQX_WideString text;
};

// What matching needs to know of an installed face. The logical part has FreeType's family and style names.
struct CQXFM_FontDescriptor : CQXFM_LogFont {
  bool HasCodePages() const { return code_pages[0] || code_pages[1]; }
  bool HasSupplementaryRanges() const { return !supplementary_ranges.empty(); }

  // In the font manager's language where the font has them in it.
  CQX_WideString local_family;
  CQX_WideString full_name;
  CQX_WideString postscript_name;
  // Every distinct name of the face, as QxFoldFontName gives it.
  std::vector<CQX_WideString> folded_names;
  std::vector<FontNameRecord> name_records;
  // The first and the last code point of each run beyond the BMP.
  std::vector<std::pair<uint32_t, uint32_t>> supplementary_ranges;
  // As in the OS/2 table.
  std::array<uint32_t, 2> code_pages = {};
  std::array<uint32_t, 4> unicode_ranges = {};
  bool has_variation_selectors = false;
};

struct CQXFM_FontFileDescriptor : CQXFM_FontDescriptor {
  CQX_WideString path;
  int face_index = 0;
};

// Adding to it leaves the descriptors where they are.
using FontDescriptorList = std::deque<CQXFM_FontFileDescriptor>;

// Without blanks and hyphens, and in lower case.
CQX_WideString QxFoldFontName(CQX_WideString name);
