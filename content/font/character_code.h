#pragma once

#include <cstddef>
#include <cstdint>

// A character code is one to four bytes of a string, the first in the highest place.
inline constexpr size_t kMaxCodeLength = 4;
inline constexpr uint32_t kNoCode = 0xFFFFFFFF;
// Stands for a byte of a string that makes no whole code of a CID font: of the end of a code cut short, or one that
// begins no code. Viewers read each such byte alone: the reader of double precision as CID 0, the other as code 0.
inline constexpr uint32_t kStrayCode = 0xFFFFFFFE;
// Simple fonts have one-byte codes.
inline constexpr uint32_t kSimpleCodeCount = 256;

inline constexpr uint32_t kNoGlyph = 0xFFFFFFFF;
// Marks a glyph of a CID font's auxiliary face.
inline constexpr uint32_t kAuxiliaryGlyphBit = 0x10000;

struct FoundGlyph {
  uint32_t index = kNoGlyph;
  bool is_vertical_form = false;
};
