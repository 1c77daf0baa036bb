#pragma once

#include <cstdint>

#include "graphics/packed_color.h"

class CCodec_IccTransform;
class ICodec_IccModule;

// A transform made by the ICC module, or null. Its pixels must be those of the two formats it is used between: blue,
// green, red; C, M, Y, K; or one gray byte.
using ColorTransform = const CCodec_IccTransform*;

enum class ColorModel { Gray = 1, Rgb = 3, Cmyk = 4 };

constexpr int ComponentCount(ColorModel model) {
  return static_cast<int>(model);
}

// Converts between colour models, through a transform when it is given one and the engine has an ICC module, and
// otherwise by fixed formulas.
class ColorTranslator {
 public:
  ColorTranslator() = default;
  explicit ColorTranslator(ColorTransform transform);

  bool HasTransform() const { return module_ != nullptr; }
  // There is no formula from RGB to CMYK.
  bool CanConvert(ColorModel from, ColorModel to) const {
    return HasTransform() || from != ColorModel::Rgb || to != ColorModel::Cmyk;
  }

  // Converts `count` pixels that lie `source_step` and `dest_step` bytes apart; bytes in between are left alone.
  void ConvertRow(ColorModel from, const uint8_t* source, int source_step,  //
                  ColorModel to, uint8_t* dest, int dest_step, int count) const;
  // The fourth byte of an RGB result is 255.
  PixelBytes Convert(ColorModel from, const PixelBytes& pixel, ColorModel to) const;
  // The same for a packed ARGB or CMYK colour.
  PixelBytes Convert(uint32_t color, bool cmyk, ColorModel to) const {
    return Convert(cmyk ? ColorModel::Cmyk : ColorModel::Rgb, ToPixel(color, cmyk), to);
  }

 private:
  void TranslateRow(ColorModel from, const uint8_t* source, int source_step,  //
                    ColorModel to, uint8_t* dest, int dest_step, int count) const;

  ICodec_IccModule* module_ = nullptr;
  ColorTransform transform_ = nullptr;
};
