/*
 * Paints anti-aliased coverage spans in one colour onto the rows of a bitmap. Init checks the
 * bitmaps, picks one compositor function for the pixel format, backdrop and options, and has
 * PrepareColor turn the colour into pixel bytes. RenderScanline then cuts each span to the clip
 * box and hands what is left to that compositor as a Run, whose pointers start at the first
 * visible pixel. Init must have succeeded before RenderScanline is called, and the device,
 * backdrop and clip are kept by pointer, so they must live as long as the rendering.
 */
#include "graphics/raster/span_renderer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "graphics/composite/paint_color.h"
#include "graphics/raster/clip_region.h"

namespace spans {
namespace {

// Fewer equally covered pixels than this are not worth treating as a block.
constexpr int kBlock = 16;

int ClipAt(const Run& run, int i) {
  return run.clip ? run.clip[i] : kOpaque;
}

int SpanAlpha(const Paint& paint, const Run& run, int i) {
  // Full cover lifts a touched pixel to 255, but the clip and the paint's alpha still weaken it.
  const int cover = paint.full_cover && run.covers[i] ? kOpaque : run.covers[i];
  return run.clip ? Scale255(cover, run.clip[i], paint.alpha) : Scale255(cover, paint.alpha);
}

// How many of the first `length` values are 255.
int CountSolid(const uint8_t* values, int length) {
  // With the first pixel in the lowest byte, trailing ones count from it: bytes 255, 255, 127 give
  // 16 + 7 = 23 ones, and 23 / 8 = 2 solid pixels.
  static_assert(std::endian::native == std::endian::little);
  constexpr int kWord = sizeof(uint64_t);
  const auto word_at = [values](int i) {
    uint64_t word;
    std::memcpy(&word, values + i, kWord);
    return word;
  };
  int count = 0;
  while (count + 4 * kWord <= length && (word_at(count) & word_at(count + kWord) & word_at(count + 2 * kWord) &
                                         word_at(count + 3 * kWord)) == UINT64_MAX)
    count += 4 * kWord;
  for (; count + kWord <= length; count += kWord) {
    if (word_at(count) != UINT64_MAX)
      return count + std::countr_one(word_at(count)) / 8;
  }
  while (count < length && values[count] == kOpaque)
    ++count;
  return count;
}

// How many pixels from `i` on neither the shape's edge nor the clip's touches.
int SolidLength(const Run& run, int i) {
  const int covered = CountSolid(run.covers + i, run.length - i);
  return run.clip ? CountSolid(run.clip + i, covered) : covered;
}

// Where the destination keeps its alpha.
enum class Alpha { None, Inline, Plane };

// Mixes the colour into whole blocks of opaque pixels, in a form that compilers vectorise.
template <int kComponents, int kStep>
void MixBlocks(const Paint& paint, uint8_t* dest, int blocks) {
  // Weights are kept per byte, so that a fourth byte that is no component gets 255 and 0 and stays
  // as it is. The two weights add up to 255, so a sum is at most 255 * 255 = 65025 and fits 16
  // bits. With alpha 128, a 100 under the colour 200 becomes (100 * 127 + 200 * 128) / 255 = 150.
  std::array<uint16_t, kBlock * kStep> kept;
  std::array<uint16_t, kBlock * kStep> added;
  for (size_t k = 0; k < kept.size(); ++k) {
    const int weight = k % kStep < kComponents ? paint.alpha : 0;
    kept[k] = static_cast<uint16_t>(255 - weight);
    added[k] = static_cast<uint16_t>(paint.pixel[k % kStep] * weight);
  }
  for (; blocks > 0; --blocks, dest += kept.size()) {
    for (size_t k = 0; k < kept.size(); ++k)
      dest[k] = static_cast<uint8_t>(static_cast<uint16_t>(dest[k] * kept[k] + added[k]) / 255);
  }
}

template <int kComponents, int kStep, Alpha kAlpha>
void PaintPixel(const Paint& paint, const Run& run, int i, int alpha) {
  uint8_t* dest = run.dest + i * kStep;
  int weight = alpha;
  if constexpr (kAlpha != Alpha::None) {
    uint8_t& dest_alpha = kAlpha == Alpha::Inline ? dest[3] : run.dest_alpha[i];
    dest_alpha = UniteAlpha(dest_alpha, alpha);
    // The colour weighs more where the destination is translucent: alpha 128 over an alpha of 0
    // unites to 128, and 128 * 255 / 128 = 255 leaves no part to the old colour. Callers skip an
    // alpha of 0, which could lead to a division by zero here.
    if (dest_alpha != kOpaque)
      weight = alpha * 255 / dest_alpha;
  }
  if (alpha == kOpaque) {
    // All kStep bytes are copied, so on ARGB pixels the paint's fourth byte replaces the alpha
    // just set.
    std::memcpy(dest, paint.pixel.data(), kStep);
    return;
  }
  for (int k = 0; k < kComponents; ++k)
    dest[k] = Mix255(dest[k], paint.pixel[k], weight);
}

template <int kComponents, int kStep, Alpha kAlpha>
void CompositeSpan(const Paint& shared_paint, const Run& shared_run) {
  // Copies, which writing pixels cannot change.
  const Paint paint = shared_paint;
  const Run run = shared_run;
  for (int i = 0; i < run.length;) {
    if (run.covers[i] != kOpaque || ClipAt(run, i) != kOpaque) {
      if (const int alpha = SpanAlpha(paint, run, i))
        PaintPixel<kComponents, kStep, kAlpha>(paint, run, i, alpha);
      ++i;
      continue;
    }
    // At least 1, as this pixel was just found solid, so the outer loop moves on even when the
    // paint's alpha is 0.
    const int solid = SolidLength(run, i);
    const int end = i + solid;
    // Of 37 solid pixels in a translucent colour, MixBlocks takes 32 and the loop below the last
    // 5. Where the destination has alpha, a translucent colour goes pixel by pixel, since the
    // weight depends on the alpha found there.
    if (solid >= kBlock && paint.alpha == kOpaque) {
      FillPixels(run.dest + i * kStep, paint.pixel, kStep, solid);
      if (kAlpha == Alpha::Plane)
        std::memset(run.dest_alpha + i, kOpaque, solid);
      i = end;
    } else if (solid >= kBlock && kAlpha == Alpha::None) {
      MixBlocks<kComponents, kStep>(paint, run.dest + i * kStep, solid / kBlock);
      i = end - solid % kBlock;
    }
    for (; paint.alpha && i < end; ++i)
      PaintPixel<kComponents, kStep, kAlpha>(paint, run, i, paint.alpha);
    i = end;
  }
}

template <Alpha kAlpha>
constexpr Compositor QxSpanGray = CompositeSpan<1, 1, kAlpha>;
template <int kStep, Alpha kAlpha>
constexpr Compositor QxSpanRgb = CompositeSpan<3, kStep, kAlpha>;
constexpr Compositor QxSpanArgb = CompositeSpan<3, 4, Alpha::Inline>;
template <Alpha kAlpha>
constexpr Compositor QxSpanCmyk = CompositeSpan<4, 4, kAlpha>;

// Bits and palette indexes cannot be mixed: every pixel that is touched at all takes the colour.
void QxSpan1bpp(const Paint& paint, const Run& run) {
  for (int i = 0; i < run.length; ++i) {
    // The destination starts at the byte that holds pixel run.x: for x = 13 that is byte 1, and
    // painting begins at its bit 5.
    if (SpanAlpha(paint, run, i))
      SetRowBit(run.dest, run.x % 8 + i, paint.pixel[0]);
  }
}

void SpanIndexed(const Paint& paint, const Run& run) {
  for (int i = 0; i < run.length; ++i) {
    const int alpha = SpanAlpha(paint, run, i);
    if (alpha)
      run.dest[i] = paint.pixel[0];
    if (run.dest_alpha)
      run.dest_alpha[i] = UniteAlpha(run.dest_alpha[i], alpha);
  }
}

void SpanCoverage(const Paint& paint, const Run& run) {
  for (int i = 0; i < run.length; ++i) {
    // Replaces instead of uniting: a touched pixel takes its new coverage even if that is lower,
    // and pixels without cover keep theirs.
    if (run.covers[i])
      run.dest[i] = static_cast<uint8_t>(SpanAlpha(paint, run, i));
  }
}

// The colour over the backdrop replaces the destination in proportion to the coverage.
template <int kComponents, int kStep, bool kBackdropHasAlpha = false>
void QxSpanOverBackdrop(const Paint& paint, const Run& run) {
  for (int i = 0; i < run.length; ++i) {
    uint8_t* dest = run.dest + i * kStep;
    const uint8_t* backdrop = run.backdrop + i * kStep;
    int weight = Scale255(ClipAt(run, i), paint.alpha);
    if (run.covers[i] == 0)
      continue;
    if constexpr (kBackdropHasAlpha) {
      const int alpha = UniteAlpha(backdrop[3], weight);
      // Besides having nothing to show, such a pixel would divide by zero below.
      if (alpha == 0)
        continue;
      weight = weight * 255 / alpha;
      dest[3] = static_cast<uint8_t>(alpha);
    }
    const int cover = paint.full_cover ? kOpaque : run.covers[i];
    // The colour mixes with the backdrop, not with the destination: backdrop 100, colour 200 and
    // weight 128 give about 150 at full cover, whatever an earlier fill has left there.
    for (int k = 0; k < kComponents; ++k)
      dest[k] = Mix255(dest[k], Mix255(backdrop[k], paint.pixel[k], weight), cover);
  }
}

// On ARGB pixels the backdrop counts as transparent, so the colour and its alpha knock out what is there.
void SpanKnockOut(const Paint& paint, const Run& run) {
  for (int i = 0; i < run.length; ++i) {
    uint8_t* dest = run.dest + 4 * i;
    const int cover = run.covers[i];
    const int alpha = Scale255(ClipAt(run, i), paint.alpha);
    if (Scale255(cover, alpha) == 0)
      continue;
    // Needs the old alpha, so it comes before the change below. Where that is 0 the old colour
    // means nothing, and the new one is taken whole even at an edge.
    for (int k = 0; k < 3; ++k)
      dest[k] = Mix255(dest[k], paint.pixel[k], dest[3] ? cover : kOpaque);
    // The alpha can fall: 255 under a paint alpha of 128 becomes 128 at full cover.
    dest[3] = Mix255(dest[3], alpha, cover);
  }
}

template <Alpha kAlpha>
void QxSpanCmykOverBackdrop(const Paint& paint, const Run& run) {
  for (int i = 0; i < run.length; ++i) {
    if (const int alpha = SpanAlpha(paint, run, i)) {
      // Puts the backdrop back first, so that the colour mixes with it and not with an earlier
      // fill.
      std::memmove(run.dest + 4 * i, run.backdrop + 4 * i, 4);
      PaintPixel<4, 4, kAlpha>(paint, run, i, alpha);
    }
  }
}

Compositor ChoosePlain(QxPixelFormat format) {
  const bool plane = HasSeparateAlpha(format);
  if (BitsPerPixel(format) == 8)
    return plane ? QxSpanGray<Alpha::Plane> : QxSpanGray<Alpha::None>;
  // Comes before the tests of depth, because CMYK pixels take four bytes as well.
  if (IsCmykFormat(format))
    return plane ? QxSpanCmyk<Alpha::Plane> : QxSpanCmyk<Alpha::None>;
  if (BitsPerPixel(format) == 24)
    return plane ? QxSpanRgb<3, Alpha::Plane> : QxSpanRgb<3, Alpha::None>;
  return format == QxFormatArgb ? QxSpanArgb : QxSpanRgb<4, Alpha::None>;
}

Compositor ChooseOverBackdrop(QxPixelFormat format, bool rgb_byte_order) {
  if (BitsPerPixel(format) == 8)
    return QxSpanOverBackdrop<1, 1>;
  if (IsCmykFormat(format))
    return IsAlphaFormat(format) ? QxSpanCmykOverBackdrop<Alpha::Plane> : QxSpanCmykOverBackdrop<Alpha::None>;
  if (format == QxFormatArgb)
    return rgb_byte_order ? QxSpanOverBackdrop<3, 4, true> : SpanKnockOut;
  return BitsPerPixel(format) == 24 ? QxSpanOverBackdrop<3, 3> : QxSpanOverBackdrop<3, 4>;
}

Compositor Choose(const CQX_DIBitmap& device, bool over_backdrop, const CompositeOptions& options) {
  // Single bits and palettes are settled before the backdrop is looked at, since their values
  // cannot be mixed with one.
  if (device.GetBpp() == 1)
    return QxSpan1bpp;
  if (device.HasPalette())
    return SpanIndexed;
  if (over_backdrop)
    return ChooseOverBackdrop(device.GetFormat(), options.rgb_byte_order);
  return device.IsMask() && options.alpha_flag.write_coverage ? SpanCoverage : ChoosePlain(device.GetFormat());
}

// Where this is false, Init ignores a wish for full cover and edges keep their partial coverage.
bool HonoursFullCover(const CQX_DIBitmap& device, bool over_backdrop, bool rgb_byte_order) {
  if (device.HasAlpha())
    return true;
  if (device.GetBpp() == 1 || (device.IsCmyk() && device.GetBpp() > 8))
    return false;
  return over_backdrop || (device.GetBpp() > 8 && !rgb_byte_order);
}

}  // namespace
}  // namespace spans

bool CQX_Renderer::Init(CQX_DIBitmap& device, const CQX_DIBitmap* backdrop, uint32_t color, bool full_cover,
                        const CompositeOptions& options) {
  // RenderScanline uses one byte offset for both bitmaps, so the backdrop must match the device in
  // size and depth.
  if (IsComponentFormat(device.GetFormat()) ||
      (backdrop && (backdrop->GetRect() != device.GetRect() || backdrop->GetBpp() != device.GetBpp())))
    return false;
  device_ = &device;
  backdrop_ = backdrop;
  clip_ = options.clip;
  clip_box_ = ClipRect(device.GetRect(), clip_ ? &clip_->GetBox() : nullptr);
  compositor_ = spans::Choose(device, backdrop, options);
  paint_.alpha = options.alpha_flag.FillAlpha(color);
  paint_.full_cover = full_cover && spans::HonoursFullCover(device, backdrop, options.rgb_byte_order);
  return PrepareColor(color, options);
}

bool CQX_Renderer::PrepareColor(uint32_t color, const CompositeOptions& options) {
  const bool cmyk = options.alpha_flag.cmyk;
  const ColorTranslator translator(options.transform);
  const ColorModel model = PaintModelOf(device_->GetFormat());
  if (!translator.CanConvert(cmyk ? ColorModel::Cmyk : ColorModel::Rgb, model))
    return false;
  paint_.pixel = translator.Convert(color, cmyk, model);
  // On a mask the colour itself does not matter, just its alpha, which is already in paint_. Bits,
  // masks and palette indexes are single values and must not reach the byte swap.
  if (device_->GetBpp() == 1)
    paint_.pixel = {BitForColor(*device_, FromPixel(paint_.pixel, device_->IsCmyk()), device_->IsCmyk())};
  else if (device_->IsMask())
    paint_.pixel = {kOpaque};
  else if (device_->HasPalette())
    paint_.pixel = {PaletteIndexForColor(*device_, color, cmyk, translator)};
  else if (model == ColorModel::Rgb && options.rgb_byte_order)
    std::swap(paint_.pixel[0], paint_.pixel[2]);
  return true;
}

bool CQX_Renderer::RenderScanline(int y, std::span<const CoverageSpan> spans) {
  // A row outside the clip has nothing to paint, which counts as success; false is for a clip mask
  // whose row cannot be had.
  if (y < clip_box_.top || y >= clip_box_.bottom)
    return true;
  const bool masked = clip_ && clip_->IsMask();
  const uint8_t* clip_row = masked ? clip_->GetCoverage(clip_box_.left, y) : nullptr;
  if (masked && !clip_row)
    return false;
  uint8_t* row = device_->GetWritableScanline(y);
  uint8_t* alpha_row = device_->GetWritableAlphaScanline(y);
  const uint8_t* backdrop_row = backdrop_ ? backdrop_->GetScanline(y) : nullptr;
  for (const CoverageSpan& span : spans) {
    // A span at x = 5 with 10 covers, in a clip box from 8 to 12, gives a left of 8 and a length
    // of 4; covers are read from index 3 and the clip row, which starts at the box's left edge,
    // from index 0.
    const int left = std::max(span.x, clip_box_.left);
    const int right = std::min(span.x + static_cast<int>(span.covers.size()), clip_box_.right);
    if (left >= right)
      continue;
    // Multiplying before dividing serves depths below 8 too: at 1 bit pixel 13 lies in byte 1, and
    // at 24 bits pixel 8 starts at byte 24.
    const size_t offset = static_cast<size_t>(left) * device_->GetBpp() / 8;
    compositor_(paint_, {.dest = row + offset,
                         .x = left,
                         .length = right - left,
                         .covers = &span.covers[left - span.x],
                         .clip = clip_row ? clip_row + (left - clip_box_.left) : nullptr,
                         .dest_alpha = alpha_row ? alpha_row + left : nullptr,
                         .backdrop = backdrop_row ? backdrop_row + offset : nullptr});
  }
  return true;
}
