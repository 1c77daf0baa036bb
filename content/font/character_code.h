#pragma once

#include <cstddef>
#include <cstdint>

// A character code is one to four bytes of a string, the first in the highest place.
inline constexpr size_t kMaxCodeLength = 4;
inline constexpr uint32_t kNoCode = 0xFFFFFFFF;
// Simple fonts have one-byte codes.
inline constexpr uint32_t kSimpleCodeCount = 256;

inline constexpr uint32_t kNoGlyph = 0xFFFFFFFF;
// Marks a glyph of a CID font's auxiliary face.
inline constexpr uint32_t kAuxiliaryGlyphBit = 0x10000;

struct FoundGlyph {
  uint32_t index = kNoGlyph;
  bool is_vertical_form = false;
};
