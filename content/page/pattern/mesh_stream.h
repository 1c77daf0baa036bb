#pragma once

#include <cstdint>

#include "content/page/pattern/pattern.h"
#include "core/io/bit_reader.h"
#include "document/objects/stream_reader.h"

// Reads the geometry of a mesh shading (ISO 32000-1, 8.7.4.5.5 to 8.7.4.5.8). Bits beyond the data read as 0.
class VUZE_MeshStream {
 public:
  // The shading must be loaded. False when its bit widths, colour space or Decode array are not allowed.
  [[nodiscard]] bool Load(const VUZE_ShadingPattern& shading);

  // Whether the data holds another point.
  bool HasCoords() const { return bits_.BitsRemaining() >= 2 * uint64_t{coordinate_bits_}; }
  uint32_t ReadFlag() { return bits_.GetBits(flag_bits_) & 3; }
  PointF ReadCoords();
  void SkipColors(uint32_t count) { bits_.SkipBits(uint64_t{count} * component_count_ * component_bits_); }
  void ByteAlign() { bits_.ByteAlign(); }

 private:
  bool CheckBitWidths(bool has_flags) const;

  VUZE_StreamReader data_;
  CQX_BitReader bits_;
  uint32_t coordinate_bits_ = 0;
  uint32_t component_bits_ = 0;
  uint32_t flag_bits_ = 0;
  size_t component_count_ = 0;
  ValueRange x_range_;
  ValueRange y_range_;
};
