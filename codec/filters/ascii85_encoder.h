#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/memory/heap_array.h"

enum class Ascii85Layout {
  // Lines of about 75 characters.
  Wrapped,
  // No line breaks, and the last group is never shortened to 'z'.
  SingleLine,
};

// The text with its end marker (ISO 32000-1, 7.4.3); nothing when memory runs out.
std::optional<HeapBytes> EncodeAscii85(std::span<const uint8_t> source, Ascii85Layout layout);
