#pragma once

#include <cstdint>

#include "core/text/wide_char.h"

// The font index of a character that no font can show.
inline constexpr int kNoFontIndex = -1;

// Where a variable text gets its fonts. Metrics are in thousandths of the font size.
class IPDF_VariableText_Provider {
 public:
  virtual ~IPDF_VariableText_Provider() = default;

  virtual int CharWidth(int font_index, QxWChar character, int style) = 0;
  virtual int FontAscent(int font_index) = 0;
  // Negative below the baseline.
  virtual int FontDescent(int font_index) = 0;
  virtual int FontIndexForChar(QxWChar character, int charset, int font_index) = 0;
  virtual bool IsLatinLetter(QxWChar character) = 0;
  virtual int DefaultFontIndex() = 0;
};
