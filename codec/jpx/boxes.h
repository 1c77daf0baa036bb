#pragma once

#include <cstdint>

#include "codec/jpx/jpx_types.h"

// The numbers of the JP2 file format (ISO/IEC 15444-1, annex I) that reading and writing share.
namespace jpx {

constexpr uint32_t Tag(const char (&name)[5]) {
  return static_cast<uint32_t>(name[0] << 24 | name[1] << 16 | name[2] << 8 | name[3]);
}

inline constexpr uint32_t kBoxHeaderSize = 8;
inline constexpr uint16_t kStartOfCodestream = 0xFF4F;
inline constexpr uint16_t kSizeMarker = 0xFF51;
inline constexpr size_t kIccHeaderSize = 128;
inline constexpr size_t kIccColorSpaceOffset = 16;

enum class ColorMethod : uint8_t { Enumerated = 1, RestrictedIcc = 2, AnyIcc = 3 };
enum class ChannelType : uint16_t { Color = 0, Opacity = 1, PremultipliedOpacity = 2, Unspecified = 0xFFFF };

struct EnumeratedSpace {
  uint32_t number;
  JpxColorSpace space;
};

// The first row of a colour space is the one that is written.
inline constexpr EnumeratedSpace kEnumeratedSpaces[] = {
    {16, JpxColorSpace::Srgb}, {17, JpxColorSpace::Gray}, {18, JpxColorSpace::Sycc}, {12, JpxColorSpace::Cmyk},
    {14, JpxColorSpace::Lab},  {0, JpxColorSpace::Gray},  {15, JpxColorSpace::Gray}, {20, JpxColorSpace::Srgb},
    {21, JpxColorSpace::Srgb}, {24, JpxColorSpace::Sycc},
};

// Not counting opacity; 0 for a code that does not tell.
constexpr uint32_t ColorChannelCount(JpxColorSpace space) {
  switch (WithoutPalette(space)) {
    case JpxColorSpace::Gray:
      return 1;
    case JpxColorSpace::Srgb:
    case JpxColorSpace::Sycc:
    case JpxColorSpace::Lab:
      return 3;
    case JpxColorSpace::Cmyk:
      return 4;
    default:
      return 0;
  }
}

}  // namespace jpx
