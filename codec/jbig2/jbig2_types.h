#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/memory/heap_array.h"

// How far a pausable JBIG2 decoding has got. Only Paused is followed by a further call.
enum class Jbig2Progress {
  Failed = -1,
  Paused = 3,
  Finished = 4,
  OutOfMemory = 5,
  NoContext = 10,
};

// Rows of one bit per pixel, `pitch` bytes apart, first pixel in the top bit. 1 is black.
struct Jbig2Bitmap {
  std::span<const uint8_t> rows;
  int width = 0;
  int height = 0;
  size_t pitch = 0;
};

// The data of a JBIG2Decode stream (ISO 32000-1, 7.4.7).
struct Jbig2Source {
  std::span<const uint8_t> data;
  std::span<const uint8_t> globals = {};
  // Tells the globals from all others that meet the same cache, as their object number does. 0 caches nothing.
  uint32_t globals_key = 0;
};

// The caller's rows of one bit per pixel, `pitch` bytes apart. They are filled as PDF wants them: 0 is black.
struct Jbig2Destination {
  int width = 0;
  int height = 0;
  size_t pitch = 0;
  std::span<uint8_t> rows;
};

// The first page of a JBIG2 file: 1 is black.
struct Jbig2Page {
  int width = 0;
  int height = 0;
  size_t pitch = 0;
  HeapBytes rows;
};

// Segments as they were read, headers included.
struct Jbig2SegmentData {
  // The one segment that belongs to no page, if there is one.
  HeapBytes global_segment;
  HeapBytes all_segments;
};
