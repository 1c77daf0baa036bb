#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/memory/heap_array.h"

enum class FaxCoding : uint32_t {
  // T.4. Every row is padded to a byte, and six end-of-line codes end the data.
  OneDimensional = 0,
  // The same with an end-of-line code and a tag bit before every row; each k-th row is one-dimensional.
  Mixed = 1,
  // T.6, without an end-of-block code.
  TwoDimensional = 2,
};

struct FaxEncodeOptions {
  FaxCoding coding = FaxCoding::TwoDimensional;
  // Whether OneDimensional rows start with an end-of-line code.
  bool end_of_line = false;
  // At least 1 for Mixed.
  int k = 0;
};

// Encodes packed rows with 1 for white that lie `pitch` bytes apart. Nothing for bad arguments or a lack of memory.
std::optional<HeapBytes> EncodeFax(std::span<const uint8_t> rows, int width, int height, size_t pitch,
                                   const FaxEncodeOptions& options);
