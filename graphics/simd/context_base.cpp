/*
 * Carries one row at a time through Load, Compose and Store, after Init has accepted the sizes and
 * the blend mode. Load points planes_ at the caller's rows or at scratch copies and settles the
 * rules for the row, Compose runs a kernel over those planes, and Store writes the result back.
 * loaded_ ties the steps together: a successful Load sets it and Store clears it, so a row can be
 * stored once per Load. The scratch block is allocated in Init and reused by later rows until
 * Reset.
 */
#include "graphics/simd/context_base.h"

#include <bit>

#include "graphics/simd/pixel_layout.h"
#include "graphics/simd/row_kernels.h"

using namespace simd;

namespace {

// Modes::None lets both ranges of modes through, because Init then replaces the mode with Normal.
// Separable refuses Hue to Luminosity, and NonSeparable refuses Normal to Exclusion.
bool Accepts(Modes modes, QxBlendMode blend) {
  if (blend >= QxBlendMode::Normal && blend <= QxBlendMode::Exclusion)
    return modes != Modes::NonSeparable;
  if (blend >= QxBlendMode::Hue && blend <= QxBlendMode::Luminosity)
    return modes != Modes::Separable;
  return blend == kNoBlendMode && modes == Modes::None;
}

// Masks, indexes, alpha rows and solid colours pass with any `bytes`, as their pixel size is
// implied by the kind of source.
bool FitsSource(const Kernel& kernel, int bytes) {
  if (kernel.source == Source::Cmyk)
    return bytes == 4;
  const bool is_read = kernel.source == Source::Rgb || kernel.source == Source::Argb;
  return !is_read || bytes == 3 || bytes == 4;
}

bool HasColors(Dest dest) {
  return dest == Dest::Rgb || dest == Dest::Argb;
}

bool IsIndexed(Source source) {
  return source == Source::BitIndexes || source == Source::ByteIndexes;
}

bool IsOneColor(Source source) {
  return source == Source::BitMask || source == Source::ByteMask || source == Source::Solid;
}

// Copies the first kSize bytes of each palette entry: one byte for a gray plane, the whole entry
// for interleaved pixels.
template <size_t kSize>
void LookUp(const uint8_t* indexes, const PixelBytes* palette, int count, uint8_t* plane) {
#pragma GCC unroll 8
  for (ptrdiff_t i = 0; i < count; ++i)
    std::memcpy(plane + i * kSize, &palette[indexes[i]], kSize);
}

}  // namespace

bool CQXHAL_SIMDContext_Base::Init(QxBlendMode blend, int width, int source_bytes, int dest_bytes,
                                   ColorTransform transform) {
  // Comes before the checks, so that refused arguments leave the scratch block empty and Load
  // fails instead of working with an earlier setup.
  Reset();
  const bool colors = HasColors(kernel_.dest);
  if (!Accepts(kernel_.modes, blend) || width <= 0 || !FitsSource(kernel_, source_bytes) ||
      (colors && dest_bytes != 3 && dest_bytes != 4))
    return false;
  width_ = width;
  source_bytes_ = source_bytes;
  dest_bytes_ = colors ? dest_bytes : 1;
  translator_ = ColorTranslator(transform);
  planes_.blend = kernel_.modes == Modes::None ? QxBlendMode::Normal : blend;
  // A non-separable mode computes each channel from all three, hence separate planes for it;
  // separable modes can treat the interleaved bytes alike.
  planes_.layout = !colors ? Layout::OneByte : IsSeparable(planes_.blend) ? Layout::Interleaved : Layout::Planar;
  // Rounds up to whole blocks, which the vector code reads and writes: with blocks of 16, a width
  // of 20 gives 32, and the 14 slots then take 448 bytes.
  planes_.padded_width = (width + kBlockPixels - 1) / kBlockPixels * kBlockPixels;
  planes_.solid = IsOneColor(kernel_.source);
  return scratch_.Allocate(CheckedSize(planes_.padded_width) * int{kSlotCount});
}

bool CQXHAL_SIMDContext_Base::Reset() {
  scratch_.Reset();
  planes_ = {};
  loaded_ = false;
  return true;
}

template <class Byte>
Byte* CQXHAL_SIMDContext_Base::Stage(Byte* row, Slot slot, int bytes_per_pixel) {
  // A null row stays null, which marks an operand as absent. A width of whole blocks needs no
  // copy, so a destination row is then changed in place; otherwise the copy gives the kernels room
  // to run past the last pixel.
  if (!row || width_ == planes_.padded_width)
    return row;
  std::memcpy(Scratch(slot), row, static_cast<size_t>(width_) * bytes_per_pixel);
  return Scratch(slot);
}

bool CQXHAL_SIMDContext_Base::Load(const Operands& row) {
  const bool dest_has_alpha = row.dest_has_alpha || kernel_.dest == Dest::Graya || kernel_.dest == Dest::Argb;
  // Without a separate row, the alpha must be the fourth byte of the pixels. Graya has one-byte
  // pixels, so for it a missing dest_alpha makes the load fail.
  alpha_in_pixels_ = dest_has_alpha && !row.dest_alpha;
  loaded_ = !scratch_.empty() && (!alpha_in_pixels_ || dest_bytes_ == 4) &&
            (kernel_.source != Source::Argb || row.source_alpha || source_bytes_ == 4);
  if (!loaded_)
    return false;
  // The order matters: ChooseRules looks at coverage, clip and solid, and the replaces_ that it
  // sets decides whether LoadDest runs and what LoadDestAlpha returns.
  planes_.coverage = LoadCoverage(row);
  planes_.clip = Stage(row.clip, kClip);
  planes_.alpha = row.alpha;
  ChooseRules();
  if (kernel_.dest != Dest::Mask)
    LoadSource(row);
  if (!replaces_)
    LoadDest(row.dest);
  planes_.dest_alpha = dest_has_alpha ? LoadDestAlpha(row) : nullptr;
  return true;
}

// Null means that the source covers every pixel fully. Rgb gives null even if the caller passes a
// source_alpha; indexes, Cmyk and a solid colour take that row when there is one.
const uint8_t* CQXHAL_SIMDContext_Base::LoadCoverage(const Operands& row) {
  if (kernel_.source == Source::AlphaRow || kernel_.source == Source::ByteMask)
    return Stage(row.source, kCoverage);
  if (kernel_.source == Source::BitMask)
    ExpandBitsToBytes({row.source, row.bit_offset, width_}, 0, kOpaque, Scratch(kCoverage));
  else if (kernel_.source == Source::Argb && !row.source_alpha)
    ExtractAlpha({row.source, 4, width_}, Scratch(kCoverage));
  else
    return kernel_.source == Source::Rgb ? nullptr : Stage(row.source_alpha, kCoverage);
  return Scratch(kCoverage);
}

// These are the rules of composite::PixelPainter, decided once for the row.
void CQXHAL_SIMDContext_Base::ChooseRules() {
  const Source source = kernel_.source;
  // One-colour sources never count as opaque. This also keeps replaces_ false for them, which
  // matters because LoadSolidColor fills just one block and Store could not copy a whole row from
  // it.
  const bool opaque = !planes_.coverage && !planes_.solid;
  const bool edges_only = opaque && kernel_.dest == Dest::Graya && source != Source::Rgb;
  const bool unblended = opaque && (edges_only || planes_.blend == QxBlendMode::Normal);
  // An Rgb row in Normal mode without a clip replaces the destination, so neither LoadDest nor a
  // kernel runs. With a clip the destination is still needed, and only the tinting is dropped.
  replaces_ = unblended && !planes_.clip && kernel_.dest != Dest::Mask;
  planes_.tinting = unblended ? Tinting::None : source == Source::BitMask ? Tinting::WhereCovered : Tinting::All;
  if (edges_only)
    planes_.strength = IsIndexed(source) ? BlendStrength::FullAtEdgesEvenOnNothing : BlendStrength::FullAtEdges;
  else if (kernel_.dest == Dest::Graya || (planes_.solid && planes_.layout == Layout::Planar))
    planes_.strength = BlendStrength::FullOverAnything;
  else
    planes_.strength = BlendStrength::ByBackdropAlpha;
}

void CQXHAL_SIMDContext_Base::LoadSource(const Operands& row) {
  for (int k = 0; k < kColorPlanes; ++k)
    planes_.source[k] = Scratch(kSource + k);
  if (planes_.solid)
    LoadSolidColor(row.color);
  else if (IsIndexed(kernel_.source))
    LoadIndexes(row);
  else if (planes_.layout == Layout::OneByte)
    LoadGrays(row.source);
  else
    LoadColors(row.source);
}

// Interleaved sources take the destination's byte order; planes are always blue, green and red.
void CQXHAL_SIMDContext_Base::LoadColors(const uint8_t* pixels) {
  // Each step may redirect `row`: a transform leaves three-byte pixels in kConverted, which the
  // code below then widens or splits like any three-byte source. Only four-byte pixels already in
  // the right order can be staged as they are.
  PixelRow<const uint8_t> row{pixels, source_bytes_, width_};
  if (variant_ == Variant::Transform) {
    translator_.ConvertRow(ColorModel::Rgb, pixels, source_bytes_, ColorModel::Rgb, Scratch(kConverted), 3, width_);
    row = {Scratch(kConverted), 3, width_};
  }
  const bool swap = variant_ == Variant::RgbByteOrder;
  if (planes_.layout == Layout::Planar)
    SplitPixels(row, Scratch(kSource), Scratch(kSource + 1), Scratch(kSource + 2));
  else if (row.step == 3 || swap)
    WidenPixels(row, swap, Scratch(kSource));
  else
    planes_.source[0] = Stage(pixels, kSource, 4);
}

void CQXHAL_SIMDContext_Base::LoadGrays(const uint8_t* pixels) {
  const ColorModel model = kernel_.source == Source::Cmyk ? ColorModel::Cmyk : ColorModel::Rgb;
  // A transform goes straight to gray. Without one, Cmyk needs the detour over three-byte colours,
  // as ExtractGray weighs only blue, green and red.
  if (translator_.HasTransform()) {
    translator_.ConvertRow(model, pixels, source_bytes_, ColorModel::Gray, Scratch(kSource), 1, width_);
  } else if (model == ColorModel::Cmyk) {
    translator_.ConvertRow(model, pixels, source_bytes_, ColorModel::Rgb, Scratch(kConverted), 3, width_);
    ExtractGray({Scratch(kConverted), 3, width_}, Scratch(kSource));
  } else {
    ExtractGray({pixels, source_bytes_, width_}, Scratch(kSource));
  }
}

void CQXHAL_SIMDContext_Base::LoadIndexes(const Operands& row) {
  static constexpr PixelBytes kBlackAndWhite[] = {{0, 0, 0}, {255, 255, 255}};
  static constexpr auto kGrayRamp = [] {
    std::array<PixelBytes, 256> ramp{};
    for (size_t i = 0; i < ramp.size(); ++i)
      ramp[i].fill(static_cast<uint8_t>(i));
    return ramp;
  }();
  const bool bits = kernel_.source == Source::BitIndexes;
  // Without a palette, bits mean black and white, and a byte index is its own gray: index 100
  // gives 100 in every byte of the entry.
  const PixelBytes* palette = row.palette ? row.palette : bits ? kBlackAndWhite : kGrayRamp.data();
  const BitRow bit_row{row.source, row.bit_offset, width_};
  uint8_t* plane = Scratch(kSource);
  if (planes_.layout == Layout::OneByte) {
    // For a one-byte layout the gray value is the first byte of a palette entry; the rest is
    // ignored.
    return bits ? ExpandBitsToBytes(bit_row, palette[0][0], palette[1][0], plane)
                : LookUp<1>(row.source, palette, width_, plane);
  }
  if (bits)
    ExpandBitsToPixels(bit_row, std::bit_cast<uint32_t>(palette[0]), std::bit_cast<uint32_t>(palette[1]), plane);
  else
    LookUp<sizeof(PixelBytes)>(row.source, palette, width_, plane);
  if (variant_ == Variant::RgbByteOrder)
    WidenPixels({plane, 4, width_}, true, plane);
}

void CQXHAL_SIMDContext_Base::LoadSolidColor(PixelBytes color) {
  if (planes_.layout != Layout::Interleaved) {
    // One block is enough whatever the width, provided that readers of these planes heed
    // planes_.solid and do not advance through them.
    for (int k = 0; k < kColorPlanes; ++k)
      std::memset(Scratch(kSource + k), color[k], kBlockPixels);
    return;
  }
  if (variant_ == Variant::RgbByteOrder)
    std::swap(color[0], color[2]);
  for (ptrdiff_t i = 0; i < kBlockPixels; ++i)
    std::memcpy(Scratch(kSource) + i * sizeof(color), &color, sizeof(color));
}

void CQXHAL_SIMDContext_Base::LoadDest(uint8_t* dest) {
  const PixelRow<const uint8_t> row{dest, dest_bytes_, width_};
  for (int k = 0; k < kColorPlanes; ++k)
    planes_.dest[k] = Scratch(kDest + k);
  // The first byte of a pixel goes to plane 2 in RGB byte order and to plane 0 otherwise, so the
  // planes come out as blue, green and red. Store applies the same index in reverse.
  const int blue = variant_ == Variant::RgbByteOrder ? 2 : 0;
  if (planes_.layout == Layout::Planar)
    SplitPixels(row, planes_.dest[blue], planes_.dest[1], planes_.dest[2 - blue]);
  else if (dest_bytes_ == 3)
    WidenPixels(row, false, planes_.dest[0]);
  else
    planes_.dest[0] = Stage(dest, kDest, dest_bytes_);
}

uint8_t* CQXHAL_SIMDContext_Base::LoadDestAlpha(const Operands& row) {
  // Where the source replaces everything the result is opaque, so the old alpha is not read.
  if (replaces_)
    std::memset(Scratch(kDestAlpha), kOpaque, width_);
  else if (alpha_in_pixels_)
    ExtractAlpha({row.dest, 4, width_}, Scratch(kDestAlpha));
  else
    return Stage(row.dest_alpha, kDestAlpha);
  return Scratch(kDestAlpha);
}

bool CQXHAL_SIMDContext_Base::Compose() {
  if (!loaded_)
    return false;
  if (kernel_.dest == Dest::Mask)
    QxHalSIMDMaskUnion(planes_);
  else if (!replaces_)
    MixPlanes(planes_);
  return true;
}

bool CQXHAL_SIMDContext_Base::Store(uint8_t* dest, uint8_t* dest_alpha) {
  // Clears the flag even as it tests it, so a second Store without a new Load returns false and
  // writes nothing.
  if (!std::exchange(loaded_, false))
    return false;
  const PixelRow<uint8_t> row{dest, dest_bytes_, width_};
  const uint8_t* const* result = replaces_ ? planes_.source : planes_.dest;
  // Null makes the pixel writers keep the fourth byte that four-byte destination pixels already
  // have.
  const uint8_t* fourth_bytes = alpha_in_pixels_ ? planes_.dest_alpha : nullptr;
  const int blue = variant_ == Variant::RgbByteOrder ? 2 : 0;
  if (planes_.layout == Layout::Planar)
    MergePixels(result[blue], result[1], result[2 - blue], fourth_bytes, row);
  else if (planes_.layout == Layout::Interleaved && (result[0] != dest || fourth_bytes))
    StorePixels(result[0], fourth_bytes, row);
  else if (result[0] != dest)
    std::memcpy(dest, result[0], width_);
  // Equal pointers mean that Stage handed out the caller's alpha row and it is already up to date.
  if (dest_alpha && planes_.dest_alpha && !alpha_in_pixels_ && planes_.dest_alpha != dest_alpha)
    std::memcpy(dest_alpha, planes_.dest_alpha, width_);
  return true;
}
