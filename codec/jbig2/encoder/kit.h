#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "codec/byte_sink.h"
#include "codec/jbig2/image.h"

// The row-by-row compression interface behind CJbig2_KitEncoder. Whatever the properties allow, a page is written as
// one exact generic region.
namespace jbig2 {

enum class KitStatus { Success = 0, OutOfMemory = -5, InvalidCall = -500 };

enum class KitProperty {
  Width = 11,
  Height = 12,
  XResolution = 13,
  YResolution = 14,
  BitmapCoder = 30,
  GenericTemplate = 40,
  TextTemplate = 41,
  SymbolMatching = 50,
  MatchingQuality = 51,
  EncodingMode = 60,
};

inline constexpr uint32_t kKitArithmeticCoder = 20;
inline constexpr uint32_t kKitLossless = 0;
inline constexpr uint32_t kKitLossy = 1;

// One page on its way in.
struct KitCompression {
  std::map<KitProperty, uint32_t> properties;
  CJBig2_Image page;
  int rows_received = 0;
};

struct KitDocument {
  HeapBytes segments;
};

}  // namespace jbig2

// The segments of one page, without a file header.
inline constexpr uint32_t cJB2_Export_Format_Stream_For_PDF = 100;

// Before the first row.
[[nodiscard]] jbig2::KitStatus JB2_Compress_Set_Property(jbig2::KitCompression& compression,
                                                         jbig2::KitProperty property, uint32_t value);
// Once for each row, from the top.
[[nodiscard]] jbig2::KitStatus JB2_Compress_Line(jbig2::KitCompression& compression, std::span<const uint8_t> row);
[[nodiscard]] jbig2::KitStatus JB2_Compress_End(jbig2::KitCompression compression, jbig2::KitDocument& document);
[[nodiscard]] jbig2::KitStatus JB2_Document_Export_Document(const jbig2::KitDocument& document, const ByteSink& sink,
                                                            uint32_t format);
