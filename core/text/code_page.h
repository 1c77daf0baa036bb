#pragma once

#include <cstdint>

#include "core/text/wide_char.h"

// Conversions through the built-in tables of the Windows code pages 874, 932, 936, 949, 950 and 1250 to 1258.

enum class CodePageResult {
  Unsupported = -1,  // No table for the code page, or a null length.
  Unmappable = 0,    // A strict conversion stopped before a character without a mapping.
  Done = 1,          // The text or the room is used up.
};

// On entry the lengths are those of the text and of the room in `out`; on return, what was consumed and produced.
// Without `out` or room the result is only counted. Unless `strict`, what cannot be mapped becomes "?".
CodePageResult QxMultiByteToUtf16(uint16_t code_page, const uint8_t* text, int32_t* text_length, QxWChar* out,
                                  uint32_t* out_length, bool strict);
CodePageResult QxUtf16ToMultiByte(uint16_t code_page, const QxWChar* text, int32_t* text_length, uint8_t* out,
                                  uint32_t* out_length, bool strict);
