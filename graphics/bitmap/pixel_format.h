#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/color_translator.h"

// Bits per pixel in the low byte, kFormat... flags above. Every format with alpha but QxFormatArgb keeps it in a
// separate 8-bit mask.
enum QxPixelFormat : uint32_t {
  QxFormatInvalid = 0,
  QxFormat1bppRgb = 0x001,
  QxFormat8bppRgb = 0x008,
  QxFormatRgb = 0x018,
  QxFormatRgb32 = 0x020,
  QxFormat1bppMask = 0x101,
  QxFormat8bppMask = 0x108,
  QxFormat8bppRgba = 0x208,
  QxFormatRgba = 0x218,
  QxFormatArgb = 0x220,
  QxFormat1bppCmyk = 0x401,
  QxFormat8bppCmyk = 0x408,
  QxFormatCmyk = 0x420,
  QxFormat8bppCmyka = 0x608,
  QxFormatCmyka = 0x620,
  QxFormat8bppGray = 0x1008,
};

inline constexpr uint32_t kFormatMask = 0x100;
inline constexpr uint32_t kFormatAlpha = 0x200;
inline constexpr uint32_t kFormatCmyk = 0x400;
// Any number of subtractive one-byte components; composited only onto pixels of the same kind.
inline constexpr uint32_t kFormatComponents = 0x800;
inline constexpr uint32_t kFormatGray = 0x1000;

constexpr QxPixelFormat MakePixelFormat(int bits_per_pixel, uint32_t flags = 0) {
  return static_cast<QxPixelFormat>(static_cast<uint32_t>(bits_per_pixel) | flags);
}

constexpr QxPixelFormat WithAlphaChannel(QxPixelFormat format) {
  return static_cast<QxPixelFormat>(format | kFormatAlpha);
}

constexpr int BitsPerPixel(QxPixelFormat format) {
  return format & 0xFF;
}

// 0 for the 1-bit formats.
constexpr int BytesPerPixel(QxPixelFormat format) {
  return BitsPerPixel(format) / 8;
}

constexpr bool IsMaskFormat(QxPixelFormat format) {
  return format & kFormatMask;
}

constexpr bool IsAlphaFormat(QxPixelFormat format) {
  return format & kFormatAlpha;
}

constexpr bool IsCmykFormat(QxPixelFormat format) {
  return format & kFormatCmyk;
}

constexpr bool IsComponentFormat(QxPixelFormat format) {
  return format & kFormatComponents;
}

constexpr bool HasSeparateAlpha(QxPixelFormat format) {
  return IsAlphaFormat(format) && format != QxFormatArgb;
}

// The model of the format's colours, which for 1 and 8 bits are those of its palette.
constexpr ColorModel ColorModelOf(QxPixelFormat format) {
  return IsCmykFormat(format) ? ColorModel::Cmyk : ColorModel::Rgb;
}

// The model of what is painted into the format's pixels: gray for 8 bits.
constexpr ColorModel PaintModelOf(QxPixelFormat format) {
  return BitsPerPixel(format) == 8 ? ColorModel::Gray : ColorModelOf(format);
}

// Whether bitmaps of this format can exist.
constexpr bool IsValidFormat(QxPixelFormat format) {
  switch (format) {
    case QxFormat1bppRgb:
    case QxFormat8bppRgb:
    case QxFormatRgb:
    case QxFormatRgb32:
    case QxFormat1bppMask:
    case QxFormat8bppMask:
    case QxFormat8bppRgba:
    case QxFormatRgba:
    case QxFormatArgb:
    case QxFormat1bppCmyk:
    case QxFormat8bppCmyk:
    case QxFormatCmyk:
    case QxFormat8bppCmyka:
    case QxFormatCmyka:
    case QxFormat8bppGray:
      return true;
    default:
      return BytesPerPixel(format) > 1 &&
             (format & ~kFormatAlpha) == MakePixelFormat(BytesPerPixel(format) * 8, kFormatComponents);
  }
}

// The bytes that `width` pixels fill, and the same padded to 32 bits.
constexpr size_t RowBytes(QxPixelFormat format, int width) {
  return (static_cast<size_t>(width) * BitsPerPixel(format) + 7) / 8;
}

constexpr size_t DefaultPitch(QxPixelFormat format, int width) {
  return (RowBytes(format, width) + 3) / 4 * 4;
}

// Pixels of 1-bit rows run from the most significant bit.
constexpr bool GetRowBit(const uint8_t* row, size_t x) {
  return row[x / 8] & (0x80 >> (x % 8));
}

constexpr void SetRowBit(uint8_t* row, size_t x, bool value) {
  const int bit = 0x80 >> (x % 8);
  row[x / 8] = static_cast<uint8_t>(value ? row[x / 8] | bit : row[x / 8] & ~bit);
}
