#pragma once

#include <array>
#include <optional>
#include <span>

#include "graphics/bitmap/dib_source.h"

// Colours and palettes, converted once to the form in which they are painted into a destination.

using PreparedPalette = std::array<PixelBytes, CQX_DIBSource::kMaxPaletteSize>;

// Nothing for an RGB colour on CMYK pixels without a transform. On 8 bits with the CMYK flag, the gray is inverted.
std::optional<PixelBytes> QxCompositorPrepareColor(QxPixelFormat dest_format, uint32_t color, bool cmyk,
                                                   const ColorTranslator& translator);
// An empty `palette` is the source format's default one.
PreparedPalette QxCompositorPreparePalette(QxPixelFormat source_format, QxPixelFormat dest_format,
                                           std::span<const uint32_t> palette, const ColorTranslator& translator);

// The entry of an 8-bit bitmap's palette that equals the colour, or else looks most like it.
uint8_t PaletteIndexForColor(const CQX_DIBSource& bitmap, uint32_t color, bool cmyk, const ColorTranslator& translator);
// The bit that stands for the colour in a 1-bit bitmap: set for its palette's second entry, or else for white.
bool BitForColor(const CQX_DIBSource& bitmap, uint32_t color, bool cmyk);
// Whether the bitmap's bytes are indexes that cannot be mixed like grays.
bool HasIrregularPalette(const CQX_DIBSource& bitmap);
