/*
 * Decodes all patterns of a dictionary as one wide generic region, from arithmetic or MMR code,
 * and cuts it into pieces of equal width, the first for gray value 0. Cut also passes on a failed
 * decoding.
 */
#include "codec/jbig2/procedures/pattern_dict.h"

#include <utility>

namespace {

// All patterns are coded side by side, as one bitmap.
CJBig2_GenericRegionDecoder CollectiveDecoder(const CJBig2_PatternDictDecoder& dict) {
  auto coding = jbig2::GenericCoding::Nominal(dict.template_number);
  // Points at the same spot in the pattern to the left, which tends to look alike.
  coding.adaptive[0] = {-dict.pattern_width, 0};
  // A gray_max of 15 and a pattern width of 8 make 16 patterns and a bitmap 128 pixels wide, so
  // the last cut is a whole pattern too.
  return {dict.workspace, (int64_t{dict.gray_max} + 1) * dict.pattern_width, dict.pattern_height, coding};
}

std::optional<CJBig2_PatternDict> Cut(const CJBig2_PatternDictDecoder& dict,
                                      const std::optional<CJBig2_Image>& collective) {
  if (!collective || !collective->HasData())
    return std::nullopt;
  CJBig2_PatternDict result;
  for (int x = 0; x < collective->width(); x += dict.pattern_width) {
    auto pattern = dict.workspace.SubImage(*collective, x, 0, dict.pattern_width, dict.pattern_height);
    if (!pattern)
      return std::nullopt;
    result.patterns.push_back(std::move(*pattern));
  }
  return result;
}

}  // namespace

std::optional<CJBig2_PatternDict> CJBig2_PatternDictDecoder::DecodeArith(CJBig2_ArithDecoder& decoder,
                                                                         std::span<JBig2ArithCtx> contexts) const {
  return Cut(*this, CollectiveDecoder(*this).DecodeArith(decoder, contexts));
}

std::optional<CJBig2_PatternDict> CJBig2_PatternDictDecoder::DecodeMMR(CJBig2_BitStream& stream) const {
  return Cut(*this, CollectiveDecoder(*this).StartDecodeMMR(stream));
}
