#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "codec/jpx/decode_context.h"

namespace jpx {

// Turns rows of the codestream's samples into pixels of one byte for each component.
class RowConverter {
 public:
  explicit RowConverter(const CCodec_JpxDecodeContext& context) : context_(context) {}

  // Rejects a map that gives two components one place, or a place outside the pixel.
  [[nodiscard]] JpxStatus Prepare(std::span<const uint8_t> component_map);
  size_t PixelSize() const { return pixel_size_; }
  // The destination holds a pixel for each sample of a run.
  void Convert(Decompressor::Row samples, std::span<uint8_t> destination);

 private:
  [[nodiscard]] bool OrderComponents(std::span<const uint8_t> component_map);
  void OrderChannels();
  bool HasRedGreenBlue() const;
  std::span<uint16_t> Plane(uint32_t channel, size_t width);
  void Normalize(const Channel& channel, std::span<const int32_t> samples, std::span<uint16_t> plane) const;
  void ConvertYcc(size_t width);
  void ApplyProfile(size_t width);

  const CCodec_JpxDecodeContext& context_;
  size_t pixel_size_ = 0;
  // Planes hold 16-bit values for samples of more than 8 bits, else 8-bit values.
  bool is_wide_ = false;
  // Channel numbers: the colours in their own order, and the bytes of a delivered pixel.
  std::vector<uint32_t> colors_;
  std::vector<uint32_t> order_;
  HeapArray<uint16_t> planes_;
  HeapBytes profile_input_;
  HeapBytes profile_output_;
};

}  // namespace jpx
