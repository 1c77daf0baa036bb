#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "codec/jbig2/coding/arith_decoder.h"
#include "codec/jbig2/coding/generic_template.h"
#include "codec/jbig2/procedures/workspace.h"

namespace jbig2 {

// How the pixels of a refinement are coded (T.88, 6.3.5.3).
struct RefinementCoding {
  static constexpr std::array<PixelOffset, 2> kNominal = {{{-1, -1}, {-1, -1}}};

  size_t ContextCount() const { return template_number == 0 ? 1 << 13 : 1 << 10; }

  uint32_t template_number = 0;
  bool typical_prediction = false;
  // One in the region and one in the reference; only template 0 can move them.
  std::array<PixelOffset, 2> adaptive = kNominal;
};

}  // namespace jbig2

// The generic refinement region decoding procedure (6.3), with the parameters of Table 6.
struct CJBig2_RefinementRegionDecoder {
  // The contexts must number coding.ContextCount().
  std::optional<CJBig2_Image> DecodeArith(CJBig2_ArithDecoder& decoder, std::span<JBig2ArithCtx> contexts) const;

  jbig2::Workspace& workspace;
  int64_t width;
  int64_t height;
  jbig2::RefinementCoding coding;
  const CJBig2_Image& reference;
  // Where the reference's top-left corner lies in the region.
  int64_t reference_x = 0;
  int64_t reference_y = 0;
};
