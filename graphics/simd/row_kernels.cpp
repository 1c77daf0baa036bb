/*
 * Composites rows held in planes, a block of 16 pixels at a time. MixPlanes turns layout, blending
 * and destination alpha into template arguments, so that the loop in MixBlocks is compiled for
 * each case. For each block WeightsAt works out how much new colour to take and updates the
 * destination's alpha, and then the colours are mixed by those weights. QxHalSIMDMaskUnion uses
 * the same source alpha but gathers coverage only.
 */
#include "graphics/simd/row_kernels.h"

#include "graphics/simd/blend_kernels.h"

namespace simd {
namespace {

constexpr uint8_t kFull = 255;

// The conditions here and in WeightsAt are the same for all blocks of a row, so they cost next to nothing.
[[gnu::always_inline]] inline Bytes SourceAlphaAt(const Planes& row, ptrdiff_t x) {
  const Bytes constant = SameBytes(row.alpha);
  if (!row.coverage && !row.clip)
    return constant;
  // Whole blocks are read, so coverage and clip must be padded like the planes. With just one of
  // them present, this is that one.
  const Bytes first = Load((row.coverage ? row.coverage : row.clip) + x);
  if (!row.coverage || !row.clip)
    return row.alpha == kFull ? first : Widened<Scale>(first, constant);
  const Bytes clip = Load(row.clip + x);
  return row.alpha == kFull ? Widened<Scale>(first, clip) : Widened<QxHalSIMDMul3Div255x255>(first, clip, constant);
}

struct Weights {
  // Of the new colour against the backdrop's.
  Bytes ratio;
  // Of the blend result against the source's colour, within the new colour.
  Bytes strength;
};

// The source's share in the united alpha. An alpha of 128 over a backdrop of 128 unites to 192,
// and 255 * 128 / 192 gives a ratio of 170.
Lanes AlphaRatio(Lanes alpha, Lanes united) {
  return QxHalSIMDDivLanes(255 * alpha, united);
}

// Comparisons give 255 or 0 in each byte, so they serve directly as weights. For alpha 255 over a
// backdrop of 200 the four rules give 200, 255, 0 and 0; for alpha 100 over a backdrop of 0 they
// give 0, 0, 0 and 255.
Bytes StrengthOf(BlendStrength rule, Bytes alpha, Bytes backdrop_alpha) {
  if (rule == BlendStrength::ByBackdropAlpha)
    return backdrop_alpha;
  const Bytes over_something = Bytes(backdrop_alpha != 0);
  if (rule == BlendStrength::FullOverAnything)
    return over_something;
  const Bytes at_edges = Bytes(alpha != kFull);
  return rule == BlendStrength::FullAtEdges ? at_edges & over_something : at_edges;
}

// Also writes the block's new alpha.
template <bool kDestHasAlpha>
[[gnu::always_inline]] inline Weights WeightsAt(const Planes& row, ptrdiff_t x) {
  const Bytes alpha = SourceAlphaAt(row, x);
  if constexpr (!kDestHasAlpha)
    return {alpha, SameBytes(kFull)};
  const Bytes backdrop_alpha = Load(row.dest_alpha + x);
  // The old alpha is read before the store replaces it, and the weights need the old one. Calling
  // this twice for a block would add the source twice.
  const Bytes united = Widened<QxHalSIMDAlphaUnion>(backdrop_alpha, alpha);
  Store(row.dest_alpha + x, united);
  Bytes tinted = row.tinting == Tinting::None ? Bytes{} : Bytes(backdrop_alpha == 0);
  // WhereCovered needs a coverage row, as there is no test for null here.
  if (row.tinting == Tinting::WhereCovered)
    tinted &= Load(row.coverage + x);
  return {Widened<AlphaRatio>(alpha, united) | tinted, StrengthOf(row.strength, alpha, backdrop_alpha)};
}

// Goes first from the source's colour towards the blend result, then from the backdrop towards
// that. A ratio of 0 keeps the backdrop.
template <bool kWeighsBlend>
Bytes Mix(Bytes source, Bytes backdrop, Bytes blended, const Weights& weights) {
  const Bytes color = kWeighsBlend ? Widened<QxHalSIMDLerp255>(source, blended, weights.strength) : blended;
  return Widened<QxHalSIMDLerp255>(backdrop, color, weights.ratio);
}

// Without blending, the blend result is the source itself, so weighing it would change nothing and
// is compiled out.
template <bool kDestHasAlpha, bool kBlends>
void MixComponents(const BlendKernel& blend, const uint8_t* from, uint8_t* to, const Weights& weights) {
  const Bytes source = Load(from);
  const Bytes blended = kBlends ? blend.components(source, Load(to)) : source;
  Store(to, Mix<(kDestHasAlpha && kBlends)>(source, Load(to), blended, weights));
}

// For modes that need all three components of a pixel together. All planes are loaded before the
// first is stored.
template <bool kDestHasAlpha>
void MixColors(const BlendKernel& blend, const Planes& row, ptrdiff_t source_x, ptrdiff_t x, const Weights& weights) {
  Bytes s[kColorPlanes];
  Bytes b[kColorPlanes];
  for (int k = 0; k < kColorPlanes; ++k) {
    s[k] = Load(row.source[k] + source_x);
    b[k] = Load(row.dest[k] + x);
  }
  const ColorLanes low = blend.colors({Low(s[0]), Low(s[1]), Low(s[2])}, {Low(b[0]), Low(b[1]), Low(b[2])});
  const ColorLanes high = blend.colors({High(s[0]), High(s[1]), High(s[2])}, {High(b[0]), High(b[1]), High(b[2])});
  const Bytes blended[] = {Narrow(low.blue, high.blue), Narrow(low.green, high.green), Narrow(low.red, high.red)};
  for (int k = 0; k < kColorPlanes; ++k)
    Store(row.dest[k] + x, Mix<kDestHasAlpha>(s[k], b[k], blended[k], weights));
}

// Takes the planes by value, so that the compiler knows that writing pixels does not change them.
template <Layout kLayout, bool kDestHasAlpha, bool kBlends>
void MixBlocks(const Planes row) {
  const BlendKernel blend = BlendKernelOf(row.blend);
  for (ptrdiff_t x = 0; x < row.padded_width; x += kBlockPixels) {
    const Weights weights = WeightsAt<kDestHasAlpha>(row, x);
    // Nothing in this block changes colour. The test has to follow WeightsAt, which has already
    // stored the alpha.
    if (QxHalSIMDIsZero(weights.ratio))
      continue;
    const ptrdiff_t source_x = row.solid ? 0 : x;
    if constexpr (kLayout == Layout::OneByte) {
      MixComponents<kDestHasAlpha, kBlends>(blend, row.source[0] + source_x, row.dest[0] + x, weights);
    } else if constexpr (kLayout == Layout::Planar) {
      MixColors<kDestHasAlpha>(blend, row, source_x, x, weights);
    } else {
      // Sixteen pixels of four bytes fill four vectors, so each weight is spread over its pixel's
      // colour bytes. With x at 16, quad 2 starts at byte 96, which is pixel 24.
      for (int quad = 0; quad < 4; ++quad) {
        MixComponents<kDestHasAlpha, kBlends>(
            blend, row.source[0] + 4 * source_x + quad * sizeof(Bytes), row.dest[0] + 4 * x + quad * sizeof(Bytes),
            {SpreadOverColor(weights.ratio, quad), SpreadOverColor(weights.strength, quad)});
      }
    }
  }
}

template <Layout kLayout, bool kBlends>
void MixRow(const Planes& row) {
  if (row.dest_alpha)
    MixBlocks<kLayout, true, kBlends>(row);
  else
    MixBlocks<kLayout, false, kBlends>(row);
}

}  // namespace

void MixPlanes(const Planes& planes) {
  using enum Layout;
  const bool blends = planes.blend != QxBlendMode::Normal;
  switch (planes.layout) {
    case OneByte:
      return blends ? MixRow<OneByte, true>(planes) : MixRow<OneByte, false>(planes);
    case Interleaved:
      return blends ? MixRow<Interleaved, true>(planes) : MixRow<Interleaved, false>(planes);
    case Planar:
      // Has no variant without blending, because MixColors always calls the blend.
      return MixRow<Planar, true>(planes);
  }
}

// Layout, colours and blend mode are ignored. A coverage of 128 united with a source alpha of 128
// becomes 192.
void QxHalSIMDMaskUnion(const Planes& planes) {
  const Planes row = planes;
  for (ptrdiff_t x = 0; x < row.padded_width; x += kBlockPixels)
    Store(row.dest[0] + x, Widened<QxHalSIMDAlphaUnion>(Load(row.dest[0] + x), SourceAlphaAt(row, x)));
}

}  // namespace simd
