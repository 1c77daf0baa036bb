/*
 * Decodes a bitmap as a refinement of a reference bitmap: the context of a pixel joins pixels
 * already decoded around it with a square of nine from the reference. DecodeArith picks one row
 * decoder for the whole region, then reads the typical decision, if there is one, ahead of each
 * row. Within a row, Neighbourhood slides its windows over both bitmaps and is loaded anew for
 * each stretch.
 */
#include "codec/jbig2/procedures/refinement_region.h"

#include <algorithm>

namespace {

// One stretch fills one 32-bit word of a row.
constexpr int kStretch = 32;
// The contexts in which only the reference's own pixel is black (T.88, Figure 14).
constexpr uint32_t kTypicalContexts[] = {0x10, 0x08};
// In the context of template 0 these bits hold the pixels up and to the left, the nominal places:
// bit 12 that of the region, bit 8 that of the reference.
constexpr int kRegionAdaptiveBit = 12;
constexpr int kReferenceAdaptiveBit = 8;

// The pixels around one pixel after another along a row. Each window starts one column to the left of it.
class Neighbourhood {
 public:
  // Serves kStretch pixels.
  void Load(const CJBig2_RefinementRegionDecoder& region, const CJBig2_Image& image, int x, int y) {
    // `passed_` is left alone, so the first pixel of a stretch still sees its left neighbour from
    // the stretch before.
    above_ = jbig2::PixelWindow(image.View(), x - 1, y - 1);
    for (int row = 0; row < 3; ++row) {
      reference_[row] =
          jbig2::PixelWindow(region.reference.View(), x - region.reference_x - 1, y - region.reference_y + row - 1);
    }
  }

  // Three rows of three pixels, the top left in the highest bit.
  uint32_t ReferenceSquare() const {
    return Three(reference_[0]) << 6 | Three(reference_[1]) << 3 | Three(reference_[2]);
  }

  template <int kTemplate>
  uint32_t Context() const {
    // Three pixels above and the one to the left. Template 0 puts them over the whole square, 13
    // bits in all. Template 1 has 10 bits: it drops the corners of the square's top row and the
    // left pixel of its bottom row.
    const uint32_t region = Three(above_) << 1 | (passed_ & 1);
    if constexpr (kTemplate == 0)
      return region << 9 | ReferenceSquare();
    return region << 6 | (Three(reference_[0]) & 2) << 4 | Three(reference_[1]) << 2 | (Three(reference_[2]) & 3);
  }

  void Advance(uint32_t pixel) {
    above_ <<= 1;
    for (uint64_t& row : reference_)
      row <<= 1;
    passed_ = passed_ << 1 | pixel;
  }

  uint32_t Passed() const { return passed_; }

 private:
  static uint32_t Three(uint64_t window) { return static_cast<uint32_t>(window >> 61); }

  uint64_t above_ = 0;
  uint64_t reference_[3] = {};
  uint32_t passed_ = 0;
};

uint32_t WithMovedPixels(uint32_t context, const CJBig2_RefinementRegionDecoder& region, const CJBig2_Image& image,
                         int64_t x, int64_t y) {
  // Both bits are replaced even if only one pixel has moved; the other is read again from its
  // nominal place and keeps its value.
  const auto [own, other] = region.coding.adaptive;
  const uint32_t own_pixel = image.GetPixel(x + own.x, y + own.y);
  const uint32_t other_pixel =
      region.reference.GetPixel(x - region.reference_x + other.x, y - region.reference_y + other.y);
  context &= ~(1u << kRegionAdaptiveBit | 1u << kReferenceAdaptiveBit);
  return context | own_pixel << kRegionAdaptiveBit | other_pixel << kReferenceAdaptiveBit;
}

template <int kTemplate, bool kIsNominal>
void DecodeRow(const CJBig2_RefinementRegionDecoder& region, CJBig2_ArithDecoder& shared_decoder,
               std::span<JBig2ArithCtx> contexts, CJBig2_Image& image, int y, bool is_typical) {
  constexpr uint32_t kBlackSquare = 0x1FF;
  CJBig2_ArithDecoder decoder = shared_decoder;
  Neighbourhood around;
  for (int start = 0; start < image.width(); start += kStretch) {
    const int count = std::min(kStretch, image.width() - start);
    around.Load(region, image, start, y);
    for (int x = start; x < start + count; ++x) {
      const uint32_t square = around.ReferenceSquare();
      // In a typical row, a square of one colour settles the pixel without any code, and its last
      // pixel stands for all nine: 0x1FF gives black, 0 gives white. Any other square, such as
      // 0x010, is decoded as usual.
      uint32_t pixel = square & 1;
      if (!is_typical || (square != 0 && square != kBlackSquare)) {
        const uint32_t context = around.Context<kTemplate>();
        pixel = decoder.Decode(contexts[kIsNominal ? context : WithMovedPixels(context, region, image, x, y)]);
      }
      // The word is stored only after the stretch, but a moved pixel may lie within it and is read
      // from the image.
      if constexpr (!kIsNominal)
        image.SetPixel(x, y, pixel);
      around.Advance(pixel);
    }
    // In a row of 40 pixels the second stretch has 8, which are shifted up by 24 so that the first
    // lands in the top bit.
    StoreBigEndian(image.Row(y) + start / 8, around.Passed() << (kStretch - count));
  }
  shared_decoder = decoder;
}

}  // namespace

std::optional<CJBig2_Image> CJBig2_RefinementRegionDecoder::DecodeArith(CJBig2_ArithDecoder& decoder,
                                                                        std::span<JBig2ArithCtx> contexts) const {
  std::optional<CJBig2_Image> image = workspace.NewImage(width, height);
  if (!image) {
    return workspace.Fail(
        "Generic refinement region decoding procedure: Create Image Failed with width = %d, height = %d\n",
        static_cast<int>(width), static_cast<int>(height));
  }
  // Only template 0 looks at this; template 1 takes the nominal form whatever `adaptive` holds.
  const bool is_nominal = coding.adaptive == jbig2::RefinementCoding::kNominal;
  const auto decode_row = coding.template_number != 0 ? DecodeRow<1, true>
                          : is_nominal                ? DecodeRow<0, true>
                                                      : DecodeRow<0, false>;
  bool is_typical = false;
  for (int y = 0; image->HasData() && y < image->height(); ++y) {
    // A 1 switches the state for this row and those after it, until the next 1.
    if (coding.typical_prediction && decoder.Decode(contexts[kTypicalContexts[coding.template_number]]))
      is_typical = !is_typical;
    decode_row(*this, decoder, contexts, *image, y, is_typical);
  }
  return image;
}
