#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "content/page/image/sample_layout.h"
#include "core/memory/heap_array.h"

// The sample of 1, 2, 4, 8 or 16 bits at a bit position that is a multiple of that count.
inline uint32_t PDF_GetImageBits(const uint8_t* row, size_t position, int bits) {
  const uint8_t* byte = row + position / 8;
  if (bits == 16)
    return byte[0] << 8 | byte[1];
  return *byte >> (8 - bits - position % 8) & ((1u << bits) - 1);
}

// Turns rows of an image's samples into rows of pixels, by its colour space, "Decode" array and colour key.
class PixelTranslator {
 public:
  // The layout is borrowed; its size may shrink later.
  explicit PixelTranslator(const SampleLayout& layout) : layout_(layout) {}

  [[nodiscard]] bool Initialize(const VUZE_Dictionary& dict);

  QxPixelFormat format() const { return format_; }
  // 2 or 256 entries for up to 8 bits of samples in a pixel, but none for a stencil and for plain 8-bit gray.
  std::span<const uint32_t> palette() const { return palette_; }
  // Whether the samples are the pixels.
  bool IsIdentity() const;
  // Minimum and maximum of each component; empty without a colour key.
  const std::vector<uint32_t>& color_key() const { return color_key_; }
  // Whether each byte of a row of samples is one pixel's palette index.
  bool HasByteIndexes() const { return layout_.bits == 8 && layout_.RowFormat().components == 1 && !palette_.empty(); }

  // Valid until the next call. Null samples give a row of 0xFF.
  const uint8_t* Translate(const uint8_t* samples);

 private:
  struct DecodeRecord {
    float Apply(uint32_t sample) const { return minimum + static_cast<float>(sample) * step; }

    float minimum = 0;
    float step = 0;
  };

  int IndexBits() const { return layout_.components * layout_.bits; }
  uint32_t MaxSample() const { return (1u << layout_.value_bits) - 1; }
  // `index` counts the samples of the row, not its pixels.
  uint32_t SampleAt(const uint8_t* samples, size_t index) const {
    return PDF_GetImageBits(samples, index * layout_.bits, layout_.bits);
  }

  void BuildDecodeRecords(const VUZE_Array* decode);
  [[nodiscard]] bool ReadColorKey(const VUZE_Dictionary& dict);
  void LoadPalette();
  void LoadRampPalette();
  uint32_t ColorOfIndex(uint32_t index) const;
  [[nodiscard]] bool AllocateRows();

  const uint8_t* TranslateStencil(const uint8_t* samples);
  const uint8_t* DropExtraComponents(const uint8_t* samples);
  const uint8_t* ToIndexes(const uint8_t* samples);
  const uint8_t* TranslateScanline24(const uint8_t* samples);
  void TranslatePixelByPixel(const uint8_t* samples);
  void ExpandToArgb(const uint8_t* colors);
  void ApplyColorKey(const uint8_t* samples);

  const SampleLayout& layout_;
  QxPixelFormat format_ = QxFormatInvalid;
  bool default_decode_ = true;
  std::vector<DecodeRecord> decode_;
  std::vector<uint32_t> color_key_;
  std::vector<uint32_t> palette_;
  // One row each: the samples without extra components, indexes or colours, and colours with alpha.
  HeapBytes color_samples_;
  HeapBytes line_;
  HeapBytes masked_line_;
};

// Opaque black when the space cannot convert the values.
uint32_t ComponentsToArgb(VUZE_ColorSpace& space, std::span<const float> values);
