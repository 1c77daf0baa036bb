#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "codec/exif_reader.h"
#include "core/text/byte_string.h"

enum class DensityUnit : uint16_t { None = 0, PerInch = 1, PerCentimetre = 2, PerMetre = 3 };
inline constexpr int kCentimetresPerMetre = 100;

// What an image file says about its pixels. Decoders fill the fields that their format has; encoders write them.
struct CQX_DIBAttribute {
  static constexpr int32_t kUnknownDensity = -1;
  static constexpr size_t kTimeSize = 20;

  // The time text fills its field to the last byte or is padded with zeros.
  std::string_view TimeText() const { return CQX_ByteStringView(time.data(), time.size()).UpToTerminator(); }
  void SetTimeText(std::string_view text) {
    time = {};
    std::copy_n(text.begin(), std::min(text.size(), kTimeSize), time.begin());
  }

  int32_t x_density = kUnknownDensity;
  int32_t y_density = kUnknownDensity;
  float pixel_aspect_ratio = -1;
  DensityUnit density_unit = DensityUnit::None;
  CQX_ByteString author;
  std::array<char, kTimeSize> time{};
  ExifReader exif;
  CQX_ByteString xmp;

  // GIF
  uint32_t frame_left = 0;
  uint32_t frame_top = 0;
  // BMP
  uint32_t bmp_compression = 0;
  // TIFF
  uint16_t tiff_compression = 0;
  uint32_t ccitt_options = 0;
  uint32_t fill_order = 1;
  int32_t jpeg_quality = 75;
};
