#pragma once

#include <cstdint>
#include <optional>

#include "codec/jbig2/procedures/generic_region.h"
#include "codec/jbig2/procedures/refinement_region.h"

// The region segment information field (T.88, 7.4.1).
struct CJBig2_RegionInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t x = 0;
  int32_t y = 0;
  // Nothing when the field names no operator.
  std::optional<JBig2ComposeOp> op;
};

// Fields that several kinds of segment have. The caller checks the stream afterwards.
namespace jbig2 {

CJBig2_RegionInfo ParseRegionInfo(CJBig2_BitStream& stream);

// Reads as many adaptive pixels as the coding's template has.
void ReadAdaptivePixels(CJBig2_BitStream& stream, GenericCoding& coding);
void ReadAdaptivePixels(CJBig2_BitStream& stream, RefinementCoding& coding);

// 7.4.6.1.
struct GenericRegionHeader {
  CJBig2_RegionInfo info;
  bool is_mmr = false;
  GenericCoding coding;
};
GenericRegionHeader ParseGenericRegionHeader(CJBig2_BitStream& stream);

// A generic region of unknown length ends with a marker and the number of its rows (7.2.7).
inline constexpr size_t kRowCountSize = 4;
// The length of such a segment at the start of `data`; nothing when its end is not there.
std::optional<size_t> MeasureGenericRegion(std::span<const uint8_t> data);

}  // namespace jbig2
