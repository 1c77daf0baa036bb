#pragma once

#include <cstring>
#include <type_traits>

#include "graphics/bitmap/pixel_format.h"
#include "graphics/composite/blend.h"
#include "graphics/composite/row_args.h"

// The template behind every plain composite row, and its axes. The arithmetic is that of ISO 32000-1, 11.3.6.
namespace composite {

// A source gives the colour of pixel `i` and its alpha under a clip coverage.
struct SourceDefaults {
  // The alpha is the clip coverage alone.
  static constexpr bool kOpaqueSource = false;
  static constexpr bool kMask = false;
  static bool Paints(const RowArgs&, int) { return true; }
};

template <bool kHasAlpha>
struct Pixels : SourceDefaults {
  static constexpr bool kOpaqueSource = !kHasAlpha;
  static const uint8_t* Color(const RowArgs& row, int i) { return row.source.At(i); }
  static int Alpha(const RowArgs& row, int i, int clip) {
    return !kHasAlpha ? clip : clip == kOpaque ? row.source_alpha[i] : Scale255(row.source_alpha[i], clip);
  }
};
using OpaquePixels = Pixels<false>;
using AlphaPixels = Pixels<true>;

template <bool kHasAlpha>
struct ByteIndexes : Pixels<kHasAlpha> {
  static const uint8_t* Color(const RowArgs& row, int i) { return row.palette[row.source.data[i]].data(); }
};

struct BitIndexes : OpaquePixels {
  static const uint8_t* Color(const RowArgs& row, int i) {
    return row.palette[GetRowBit(row.source.data, row.source_left + i)].data();
  }
};

struct SolidColor : SourceDefaults {
  static const uint8_t* Color(const RowArgs& row, int) { return row.color.data(); }
  static int Alpha(const RowArgs& row, int, int clip) { return Scale255(row.color_alpha, clip); }
};

struct BitMask : SolidColor {
  static constexpr bool kMask = true;
  static bool Paints(const RowArgs& row, int i) { return GetRowBit(row.source.data, row.source_left + i); }
};

struct ByteMask : SolidColor {
  static constexpr bool kMask = true;
  static int Alpha(const RowArgs& row, int i, int clip) { return Scale255(row.source.data[i], clip, row.color_alpha); }
};

// Coverage has no colour; Inks has as many subtractive components as its pixels have bytes.
enum class Colors { Coverage, Gray, Rgb, Cmyk, Inks };

// A destination; RowArgs says where its alpha lies.
template <Colors kColorsOfDest, bool kDestHasAlpha>
struct Destination {
  static constexpr Colors kColors = kColorsOfDest;
  static constexpr bool kHasAlpha = kDestHasAlpha;
  static constexpr bool kSubtractive = kColors == Colors::Cmyk || kColors == Colors::Inks;
  static int Components(const RowArgs& row) {
    return kColors == Colors::Inks ? row.dest.step : kColors == Colors::Cmyk ? 4 : kColors == Colors::Rgb ? 3 : 1;
  }
};
using ToMask = Destination<Colors::Coverage, false>;
using ToGray = Destination<Colors::Gray, false>;
using ToGraya = Destination<Colors::Gray, true>;
using ToRgb = Destination<Colors::Rgb, false>;
using ToArgb = Destination<Colors::Rgb, true>;
using ToCmyk = Destination<Colors::Cmyk, false>;
using ToCmyka = Destination<Colors::Cmyk, true>;
using ToInks = Destination<Colors::Inks, false>;
using ToInksa = Destination<Colors::Inks, true>;

// Never ignores the row's blend mode. The last two are kept oddities of opaque sources on gray with alpha: they blend
// only where coverage is partial, and EdgesEvenOnNothing does so against a transparent backdrop too.
enum class Blend { Never, ByMode, Edges, EdgesEvenOnNothing };
enum class Clip { None, Required, Optional };
enum class Order { Bgr, Rgb };

// The loop of a row for one kind of blend mode.
enum class Mixing { Normal, Separable, NonSeparable };

template <class Source, class Dest, Blend kBlend, Order kOrder, Mixing kMixing>
class PixelPainter {
 public:
  explicit PixelPainter(const RowArgs& row) : row_(row) {}

  void Paint(int i, int alpha) const {
    uint8_t* dest = row_.dest.At(i);
    if constexpr (Dest::kColors == Colors::Coverage)
      *dest = UniteAlpha(*dest, alpha);
    else if constexpr (Dest::kHasAlpha)
      PaintOverAlpha(dest, row_.dest_alpha[i], Source::Color(row_, i), alpha);
    else if (kMixing == Mixing::Normal && alpha == kOpaque)
      Copy(dest, Source::Color(row_, i));
    else if (alpha != 0)
      Mix(dest, Source::Color(row_, i), alpha, kOpaque);
  }

 private:
  static constexpr bool kEdgesOnly = kBlend == Blend::Edges || kBlend == Blend::EdgesEvenOnNothing;
  // Another kept oddity: gray, and masks in the non-separable modes, use the blend result at full strength even over
  // a half-transparent backdrop.
  static constexpr bool kWeighsByBackdrop =
      Dest::kHasAlpha && Dest::kColors != Colors::Gray && !(Source::kMask && kMixing == Mixing::NonSeparable);

  static int Place(int component) { return kOrder == Order::Rgb ? 2 - component : component; }

  void PaintOverAlpha(uint8_t* dest, uint8_t& dest_alpha, const uint8_t* color, int alpha) const {
    constexpr bool kPlain = kMixing == Mixing::Normal || kEdgesOnly;
    // Elsewhere a transparent pixel takes the source's colour even when it stays transparent.
    if (alpha == 0 && (dest_alpha != 0 || (kPlain && Source::kOpaqueSource)))
      return;
    const int backdrop_alpha = dest_alpha;
    dest_alpha = UniteAlpha(backdrop_alpha, alpha);
    if ((kPlain && alpha == kOpaque) || (backdrop_alpha == 0 && kBlend != Blend::EdgesEvenOnNothing))
      Copy(dest, color);
    else
      Mix(dest, color, alpha * 255u / dest_alpha, backdrop_alpha);
  }

  void Copy(uint8_t* dest, const uint8_t* color) const {
    for (int k = 0; k < Dest::Components(row_); ++k)
      dest[Place(k)] = color[k];
  }

  void Mix(uint8_t* dest, const uint8_t* color, int weight, int backdrop_alpha) const {
    PixelBytes whole{};
    if constexpr (kMixing == Mixing::NonSeparable)
      whole = BlendWhole(dest, color);
    for (int k = 0; k < Dest::Components(row_); ++k) {
      uint8_t& backdrop = dest[Place(k)];
      int value = color[k];
      if constexpr (kMixing != Mixing::Normal) {
        const int blended = kMixing == Mixing::Separable ? BlendComponent(backdrop, value) : whole[k];
        value = kWeighsByBackdrop ? Mix255(value, blended, backdrop_alpha) : blended;
      }
      backdrop = Mix255(backdrop, value, weight);
    }
  }

  int BlendComponent(int backdrop, int source) const {
    if constexpr (Dest::kSubtractive)
      return 255 - QxBlendSeparable(row_.blend, 255 - backdrop, 255 - source);
    return QxBlendSeparable(row_.blend, backdrop, source);
  }

  PixelBytes BlendWhole(const uint8_t* dest, const uint8_t* color) const {
    if constexpr (Dest::kColors == Colors::Gray)
      return {row_.blend == QxBlendMode::Luminosity ? *color : *dest};
    if constexpr (Dest::kColors == Colors::Cmyk)
      return QxBlendNonSeparableCmyk(row_.blend, color, dest);
    const PixelBytes backdrop{dest[Place(0)], dest[Place(1)], dest[Place(2)]};
    return QxBlendNonSeparable(row_.blend, color, backdrop.data());
  }

  const RowArgs& row_;
};

// Takes its arguments by value, so that the compiler knows that writing pixels does not change them.
template <class Source, class Dest, Blend kBlend, Clip kClip, Order kOrder, Mixing kMixing>
void PaintRow(const RowArgs row) {
  const PixelPainter<Source, Dest, kBlend, kOrder, kMixing> painter(row);
  const bool clipped = kClip == Clip::Required || (kClip == Clip::Optional && row.clip);
  for (int i = 0; i < row.width; ++i) {
    if (Source::Paints(row, i))
      painter.Paint(i, Source::Alpha(row, i, clipped ? row.clip[i] : kOpaque));
  }
}

template <class Source, class Dest, Blend kBlend, Clip kClip = Clip::Optional, Order kOrder = Order::Bgr>
void CompositeRow(const RowArgs& row) {
  if constexpr (kBlend != Blend::Never) {
    if (!IsSeparable(row.blend)) {
      // Inks have no hue or luminosity.
      if constexpr (Dest::kColors != Colors::Inks)
        PaintRow<Source, Dest, kBlend, kClip, kOrder, Mixing::NonSeparable>(row);
      return;
    }
    if (row.blend != QxBlendMode::Normal)
      return PaintRow<Source, Dest, kBlend, kClip, kOrder, Mixing::Separable>(row);
  }
  if constexpr (std::is_same_v<Source, OpaquePixels> && !Dest::kHasAlpha && Dest::kColors != Colors::Coverage &&
                kClip == Clip::None && kOrder == Order::Bgr) {
    if (row.source.step == row.dest.step && row.width > 0) {
      std::memmove(row.dest.data, row.source.data, static_cast<size_t>(row.width) * row.dest.step);
      return;
    }
  }
  PaintRow<Source, Dest, Blend::Never, kClip, kOrder, Mixing::Normal>(row);
}

// For sources that come with and without an alpha row.
template <template <bool> class Source, class Dest, Blend kBlend, Order kOrder = Order::Bgr,
          Blend kBlendWithoutAlpha = kBlend>
void CompositeRowByAlpha(const RowArgs& row) {
  if (row.source_alpha.data)
    CompositeRow<Source<true>, Dest, kBlend, Clip::Optional, kOrder>(row);
  else
    CompositeRow<Source<false>, Dest, kBlendWithoutAlpha, Clip::Optional, kOrder>(row);
}

}  // namespace composite
