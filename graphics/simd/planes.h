#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/blend_mode.h"

// What the kernels work on. A plane holds one row in whole blocks, so it may reach beyond the row's last pixel.
namespace simd {

inline constexpr ptrdiff_t kBlockPixels = 16;
inline constexpr int kColorPlanes = 3;

enum class Layout {
  // Gray or coverage, in the first plane.
  OneByte,
  // Four bytes a pixel in the first plane, of which the last is left alone.
  Interleaved,
  // A plane each for blue, green and red.
  Planar,
};

// Which pixels of a transparent backdrop take the source's colour although they stay transparent.
enum class Tinting { All, WhereCovered, None };

// How much of the blend result replaces the source's colour over a backdrop with alpha. All but the first are the kept
// oddities of the plain rows.
enum class BlendStrength { ByBackdropAlpha, FullOverAnything, FullAtEdges, FullAtEdgesEvenOnNothing };

struct Planes {
  Layout layout = Layout::OneByte;
  ptrdiff_t padded_width = 0;
  QxBlendMode blend = QxBlendMode::Normal;
  Tinting tinting = Tinting::All;
  BlendStrength strength = BlendStrength::ByBackdropAlpha;

  // A solid source holds a single block.
  bool solid = false;
  const uint8_t* source[kColorPlanes] = {};
  // The source's alpha is the product of these three. Coverage is an alpha row or a mask; null stands for 255.
  const uint8_t* coverage = nullptr;
  const uint8_t* clip = nullptr;
  uint8_t alpha = 0;

  uint8_t* dest[kColorPlanes] = {};
  // Null when the destination is opaque.
  uint8_t* dest_alpha = nullptr;
};

}  // namespace simd
