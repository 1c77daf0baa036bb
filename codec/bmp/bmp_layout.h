#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/io/byte_reader.h"

namespace bmp {

enum class Compression : uint32_t { None = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

inline constexpr char kCorrupt[] = "The Bmp File Is Corrupt";

// What the headers, the masks and the palette of a file say.
struct Layout {
  uint32_t Components() const { return bits_per_pixel <= 8 ? 1 : bits_per_pixel == 32 ? 4 : 3; }
  uint64_t SourceRowSize() const { return (uint64_t{width} * bits_per_pixel + 31) / 32 * 4; }
  uint64_t OutputRowSize() const { return (uint64_t{width} * Components() + 3) / 4 * 4; }

  uint32_t pixel_offset = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  bool is_top_down = false;
  uint32_t bits_per_pixel = 0;
  Compression compression = Compression::None;
  int32_t x_pixels_per_metre = 0;
  int32_t y_pixels_per_metre = 0;
  // Blue, green, red, alpha.
  std::array<uint32_t, 4> masks = {0x001F, 0x03E0, 0x7C00, 0};
  std::vector<uint32_t> palette;
};

// Reads from the start of the file. Answers the message of a fault, or null; that includes running out of bytes,
// which the reader tells.
[[nodiscard]] const char* ReadLayout(ByteReader& reader, Layout& layout);

// Converts a row that is not run-length coded. The spans have the layout's two row sizes.
void UnpackRow(const Layout& layout, std::span<const uint8_t> source, std::span<uint8_t> output);

// A byte for each index of 1, 4 or 8 bits; `source` holds as many as `output` takes.
void UnpackIndexes(std::span<const uint8_t> source, uint32_t bits, std::span<uint8_t> output);

}  // namespace bmp
