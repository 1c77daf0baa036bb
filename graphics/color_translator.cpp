/*
 * Converts rows of pixels between gray, RGB and CMYK. ConvertRow is the hub: with a transform it
 * hands the row to TranslateRow, which works in batches through the ICC module, and otherwise it
 * copies the pixels or applies a fixed formula to each. Convert sends a single pixel down the same
 * path. The translator's state is set at construction and only read afterwards.
 */
#include "graphics/color_translator.h"

#include <algorithm>
#include <cstring>

#include "color/cmyk.h"
#include "color/icc_module.h"
#include "graphics/graphics_engine.h"

namespace {

template <class Convert>
void ForEachPixel(const uint8_t* source, int source_step, uint8_t* dest, int dest_step, int count, Convert convert) {
  for (int i = 0; i < count; ++i, source += source_step, dest += dest_step)
    convert(source, dest);
}

// Packed pixels on both sides go in one block. Otherwise just the component bytes are written, so
// the fourth byte of a 32-bit RGB destination keeps its value.
void CopyPixels(ColorModel model, const uint8_t* source, int source_step, uint8_t* dest, int dest_step, int count) {
  const auto each = [&](auto copy) { ForEachPixel(source, source_step, dest, dest_step, count, copy); };
  if (source_step == ComponentCount(model) && dest_step == source_step)
    std::memcpy(dest, source, static_cast<size_t>(count) * source_step);
  else if (model == ColorModel::Rgb)
    each([](const uint8_t* in, uint8_t* out) { std::memcpy(out, in, 3); });
  else
    each([model](const uint8_t* in, uint8_t* out) { std::memcpy(out, in, ComponentCount(model)); });
}

// The outputs are passed in reverse because pixels in memory start with blue.
void CmykToBgr(const uint8_t* in, uint8_t* out) {
  QxCmykToRgb(in[0], in[1], in[2], in[3], out[2], out[1], out[0]);
}

void BgrToGray(const uint8_t* in, uint8_t* out) {
  *out = static_cast<uint8_t>(GrayOf(in[2], in[1], in[0]));
}

void CmykToGray(const uint8_t* in, uint8_t* out) {
  PixelBytes bgr;
  CmykToBgr(in, bgr.data());
  BgrToGray(bgr.data(), out);
}

void GrayToBgr(const uint8_t* in, uint8_t* out) {
  std::fill_n(out, 3, *in);
}

// Gray becomes black ink alone, and the scale turns round: gray 200 gives K 55.
void GrayToCmyk(const uint8_t* in, uint8_t* out) {
  std::fill_n(out, 3, 0);
  out[3] = 255 - *in;
}

}  // namespace

// The module is fetched only when there is a transform, so a non-null module_ tells HasTransform
// that both are present.
ColorTranslator::ColorTranslator(ColorTransform transform) : transform_(transform) {
  if (const CQX_GraphicsEngine* engine = CQX_GraphicsEngine::Get(); engine && transform)
    module_ = engine->GetIccModule();
}

// A transform is applied even when both models are the same. Without one, RGB to CMYK matches no
// branch and leaves the destination untouched, so ask CanConvert first.
void ColorTranslator::ConvertRow(ColorModel from, const uint8_t* source, int source_step,  //
                                 ColorModel to, uint8_t* dest, int dest_step, int count) const {
  if (HasTransform())
    TranslateRow(from, source, source_step, to, dest, dest_step, count);
  else if (from == to)
    CopyPixels(to, source, source_step, dest, dest_step, count);
  else if (from == ColorModel::Gray)
    ForEachPixel(source, source_step, dest, dest_step, count, to == ColorModel::Rgb ? GrayToBgr : GrayToCmyk);
  else if (from == ColorModel::Cmyk)
    ForEachPixel(source, source_step, dest, dest_step, count, to == ColorModel::Rgb ? CmykToBgr : CmykToGray);
  else if (to == ColorModel::Gray)
    ForEachPixel(source, source_step, dest, dest_step, count, BgrToGray);
}

PixelBytes ColorTranslator::Convert(ColorModel from, const PixelBytes& pixel, ColorModel to) const {
  // Conversion overwrites only the bytes of the target model, so RGB keeps the 255 here and gray
  // comes back as its value, 0, 0, 255.
  PixelBytes result{0, 0, 0, kOpaque};
  ConvertRow(from, pixel.data(), ComponentCount(from), to, result.data(), ComponentCount(to), 1);
  return result;
}

// The transform takes and gives packed pixels. Passing them through buffers of our own also keeps a transform made
// for other models from running over the caller's rows.
void ColorTranslator::TranslateRow(ColorModel from, const uint8_t* source, int source_step,  //
                                   ColorModel to, uint8_t* dest, int dest_step, int count) const {
  constexpr int kBatch = 256;
  std::array<uint8_t, kBatch * sizeof(PixelBytes)> in{};
  std::array<uint8_t, kBatch * sizeof(PixelBytes)> out{};
  // A row of 600 pixels runs as batches of 256, 256 and 88. The steps apply to the caller's rows
  // only; the buffers in between are packed.
  for (ptrdiff_t done = 0; done < count; done += kBatch) {
    const int batch = std::min(kBatch, static_cast<int>(count - done));
    CopyPixels(from, source + done * source_step, source_step, in.data(), ComponentCount(from), batch);
    module_->TranslateScanline(transform_, out.data(), in.data(), batch);
    CopyPixels(to, out.data(), ComponentCount(to), dest + done * dest_step, dest_step, batch);
  }
}
