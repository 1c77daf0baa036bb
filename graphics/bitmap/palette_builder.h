#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/bitmap/dib_source.h"

// Chooses the 256 most frequent colours of an RGB image, at four bits a component, and maps the rest to the nearest.
class CQX_PaletteBuilder {
 public:
  // False when a row is missing.
  [[nodiscard]] bool BuildOptimalPalette(const CQX_DIBSource& source);

  // The most frequent colour comes first; unused entries are opaque black.
  const std::vector<uint32_t>& GetPalette() const { return palette_; }
  // The entry for a pixel of the image.
  uint8_t IndexOf(const uint8_t* bgr) const { return index_of_key_[KeyOf(bgr)]; }

 private:
  static constexpr size_t kKeyCount = 1 << 12;

  static int KeyOf(const uint8_t* bgr) { return (bgr[2] & 0xF0) << 4 | (bgr[1] & 0xF0) | bgr[0] >> 4; }

  std::vector<uint32_t> palette_;
  std::array<uint8_t, kKeyCount> index_of_key_{};
};
