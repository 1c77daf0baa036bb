#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codec/jbig2/procedures/pattern_dict.h"

// The gray-scale image decoding procedure (T.88, Annex C), for up to 16 planes. The values come row by row.
struct CJBig2_GrayScaleDecoder {
  using Values = HeapArray<uint16_t>;

  std::optional<Values> DecodeArith(CJBig2_ArithDecoder& decoder, std::span<JBig2ArithCtx> contexts) const;
  std::optional<Values> DecodeMMR(CJBig2_BitStream& stream) const;

  jbig2::Workspace& workspace;
  uint32_t width;
  uint32_t height;
  int plane_count;
  jbig2::GenericCoding coding;
};

namespace jbig2 {

// 7.4.5.1.2 and 7.4.5.1.3. The origin and the step from a cell to the next in its row are in 1/256 pixel.
struct HalftoneGrid {
  uint32_t columns;
  uint32_t rows;
  int32_t origin_x;
  int32_t origin_y;
  uint16_t step_x;
  uint16_t step_y;
};

}  // namespace jbig2

// The halftone region decoding procedure (6.6), with the parameters of Table 20.
struct CJBig2_HalftoneRegionDecoder {
  std::optional<CJBig2_Image> DecodeArith(CJBig2_ArithDecoder& decoder, std::span<JBig2ArithCtx> contexts) const;
  std::optional<CJBig2_Image> DecodeMMR(CJBig2_BitStream& stream) const;

  jbig2::Workspace& workspace;
  uint32_t width;
  uint32_t height;
  uint32_t template_number;
  // Cells that lie wholly outside the region are not coded.
  bool skips_hidden_cells;
  JBig2ComposeOp op;
  bool default_pixel;
  jbig2::HalftoneGrid grid;
  const CJBig2_PatternDict& dict;
};
