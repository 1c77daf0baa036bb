#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "codec/jbig2/procedures/generic_region.h"

// One or more patterns of one size, in the order of their gray values.
struct CJBig2_PatternDict {
  std::vector<CJBig2_Image> patterns;
};

// The pattern dictionary decoding procedure (T.88, 6.7), with the parameters of Table 24.
struct CJBig2_PatternDictDecoder {
  static constexpr uint32_t kMaxGray = 65535;

  std::optional<CJBig2_PatternDict> DecodeArith(CJBig2_ArithDecoder& decoder, std::span<JBig2ArithCtx> contexts) const;
  std::optional<CJBig2_PatternDict> DecodeMMR(CJBig2_BitStream& stream) const;

  jbig2::Workspace& workspace;
  uint32_t template_number;
  uint8_t pattern_width;
  uint8_t pattern_height;
  // At most kMaxGray.
  uint32_t gray_max;
};
