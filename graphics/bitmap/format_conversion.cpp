/*
 * Converts pixels from one format to another, into a caller's buffer or a new bitmap.
 * QxConvertBuffer checks both formats and lets a Converter, which lives for that one call, write
 * either colours or palette indexes row by row. CloneConvert makes a bitmap and fills it through
 * ConvertFrom, which sets alpha before colours and the palette last. ConvertFormat relabels the
 * existing buffer where its bytes already suit the new format, and otherwise takes over the buffer
 * of a converted clone.
 */
#include "graphics/bitmap/format_conversion.h"

#include <algorithm>
#include <cstring>

#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/bitmap/palette_builder.h"

namespace {

using LookupTable = std::array<PixelBytes, CQX_DIBSource::kMaxPaletteSize>;

// One run of QxConvertBuffer.
class Converter {
 public:
  Converter(const PixelBuffer& dest, const CQX_DIBSource& source, const CQX_RectI& rect, ColorTransform transform)
      : dest_(dest), source_(source), rect_(rect), transform_(transform), translator_(transform) {}

  // Up to 8 bits there are at most 256 pixel values, so each is converted once into a table;
  // deeper pixels are converted one by one.
  bool ToColors(ColorModel model) const { return source_.GetBpp() <= 8 ? LookUpColors(model) : ConvertColors(model); }

  bool ToIndexes(std::vector<uint32_t>& palette) const {
    // Without a palette an 8-bit value is already a grey level. `palette` stays as it was, so
    // ConvertFrom's empty one selects the default ramp.
    if (source_.GetBpp() <= 8 && !source_.HasPalette())
      return source_.GetBpp() == 8 && ToColors(ColorModel::Gray);
    if (source_.GetBpp() > 8 && source_.IsCmyk())
      return !IsCmykFormat(dest_.format) && QuantizeCmyk(palette);
    const ColorModel model = ColorModelOf(dest_.format);
    if (!translator_.CanConvert(ColorModelOf(source_.GetFormat()), model))
      return false;
    if (!(source_.HasPalette() ? CopyIndexes(palette) : Quantize(palette)))
      return false;
    // Pixels hold indexes by now, so converting the entries recolours the whole image.
    if (translator_.HasTransform() || model != ColorModelOf(source_.GetFormat())) {
      for (uint32_t& entry : palette)
        entry = FromPixel(translator_.Convert(entry, source_.IsCmyk(), model), model == ColorModel::Cmyk);
    }
    // A 1-bit source supplies 2 entries; the other 254 become 0.
    palette.resize(CQX_DIBSource::kMaxPaletteSize);
    return true;
  }

 private:
  // Calls `convert` with the whole source row and the start of the destination row.
  template <class Convert>
  bool ForEachRow(Convert convert) const {
    for (int y = 0; y < rect_.Height(); ++y) {
      const uint8_t* row = source_.GetScanline(rect_.top + y);
      // The rows above a missing one have already been written.
      if (!row)
        return false;
      convert(row, dest_.Row(y));
    }
    return true;
  }

  template <int kBytes>
  bool LookUp(const LookupTable& table) const {
    return ForEachRow([&, left = rect_.left, right = rect_.right, bits = source_.GetBpp() == 1,
                       step = BytesPerPixel(dest_.format)](const uint8_t* in, uint8_t* out) {
      // The step is the destination's pixel size, which may exceed kBytes: three bytes written to
      // a 32-bit pixel leave the fourth, and any alpha already there, untouched.
      for (int x = left; x < right; ++x, out += step)
        std::memcpy(out, table[bits ? GetRowBit(in, x) : in[x]].data(), kBytes);
    });
  }

  PixelBytes ColorOfIndex(int index, ColorModel model) const {
    if (source_.HasPalette())
      return translator_.Convert(source_.GetPaletteArgb(index), source_.IsCmyk(), model);
    const auto level = static_cast<uint8_t>(source_.GetBpp() == 1 ? index * 255 : index);
    // Greys implied by the format bypass the caller's transform.
    return ColorTranslator().Convert(ColorModel::Gray, {level}, model);
  }

  bool LookUpColors(ColorModel model) const {
    if (source_.HasPalette() && !translator_.CanConvert(ColorModelOf(source_.GetFormat()), model))
      return false;
    LookupTable table;
    // Fills 2 or 256 entries. For a 1-bit source the rest stay unset, and GetRowBit does not
    // select them.
    for (int i = 0; i < 1 << source_.GetBpp(); ++i)
      table[i] = ColorOfIndex(i, model);
    if (model == ColorModel::Gray)
      return LookUp<1>(table);
    // An 8-bit palette also supplies the fourth byte, unless that is to hold the source's own alpha.
    const bool entry_alpha = model == ColorModel::Rgb && BitsPerPixel(dest_.format) == 32 && source_.GetBpp() == 8 &&
                             source_.HasPalette() && !source_.HasAlpha();
    // An 8-bit source's palette has 256 entries, as many as the table, so the index stays in
    // range.
    if (entry_alpha && !source_.IsCmyk() && !translator_.HasTransform()) {
      for (size_t i = 0; i < table.size(); ++i)
        table[i][3] = AlphaOf(source_.GetPalette()[i]);
    }
    return model == ColorModel::Cmyk || entry_alpha ? LookUp<4>(table) : LookUp<3>(table);
  }

  bool ConvertColors(ColorModel model) const {
    const ColorModel from = ColorModelOf(source_.GetFormat());
    if (!translator_.CanConvert(from, model))
      return false;
    // The destination has nowhere to keep alpha, so it is applied to the colours here.
    if (source_.GetFormat() == QxFormatArgb && dest_.format == QxFormatRgb)
      return FlattenOverWhite();
    const int step = BytesPerPixel(source_.GetFormat());
    return ForEachRow([&](const uint8_t* in, uint8_t* out) {
      translator_.ConvertRow(from, in + rect_.left * step, step, model, out, BytesPerPixel(dest_.format),
                             rect_.Width());
    });
  }

  bool FlattenOverWhite() const {
    return ForEachRow([&, width = rect_.Width()](const uint8_t* in, uint8_t* out) {
      in += 4 * rect_.left;
      // Alpha 0 gives 255 and alpha 255 keeps the colour. The transform runs afterwards, in place
      // on the finished row, so it also acts on the white that was mixed in.
      for (int x = 0; x < width; ++x, in += 4) {
        for (int i = 0; i < 3; ++i)
          out[3 * x + i] = Mix255(255, in[i], in[3]);
      }
      if (translator_.HasTransform())
        translator_.ConvertRow(ColorModel::Rgb, out, 3, ColorModel::Rgb, out, 3, width);
    });
  }

  bool CopyIndexes(std::vector<uint32_t>& palette) const {
    palette.assign(source_.GetPalette().begin(), source_.GetPalette().end());
    // Mapping each index to itself lets LookUp widen 1-bit pixels to a byte each and copy 8-bit
    // ones.
    LookupTable identity;
    for (size_t i = 0; i < identity.size(); ++i)
      identity[i] = {static_cast<uint8_t>(i)};
    return LookUp<1>(identity);
  }

  bool Quantize(std::vector<uint32_t>& palette) const {
    CQX_PaletteBuilder builder;
    // The palette is built from the whole source, not just from rect_, and before the rows are
    // read again for their indexes.
    if (!builder.BuildOptimalPalette(source_))
      return false;
    palette = builder.GetPalette();
    return ForEachRow([&, step = BytesPerPixel(source_.GetFormat())](const uint8_t* in, uint8_t* out) {
      for (int x = rect_.left; x < rect_.right; ++x)
        *out++ = builder.IndexOf(in + x * step);
    });
  }

  bool QuantizeCmyk(std::vector<uint32_t>& palette) const {
    // The transform is used up in this step, so the second run gets none. That run reads RGB and
    // does not come back here; the palette it yields is RGB too.
    const auto rgb = source_.CloneConvert(QxFormatRgb, &rect_, transform_);
    return rgb && QxConvertBuffer(dest_, *rgb, rgb->GetRect(), palette);
  }

  const PixelBuffer dest_;
  const CQX_DIBSource& source_;
  const CQX_RectI rect_;
  const ColorTransform transform_;
  const ColorTranslator translator_;
};

// Gives a new bitmap the alpha of a source of the same size; a source without any is opaque.
bool CarryAlpha(const CQX_DIBSource& source, CQX_DIBitmap& dest) {
  if (!dest.HasAlpha())
    return true;
  if (source.GetFormat() == QxFormatArgb || source.GetAlphaMask()) {
    if (dest.GetFormat() == QxFormatArgb)
      return dest.LoadChannel(QxChannel::Alpha, source, QxChannel::Alpha);
    // An alpha format other than QxFormatArgb keeps its alpha in the mask that Create made.
    return dest.GetAlphaMask()->LoadChannel(QxChannel::Alpha, source, QxChannel::Alpha);
  }
  return dest.GetFormat() == QxFormatArgb ? dest.LoadChannel(QxChannel::Alpha, kOpaque) : dest.CopyAlphaMask(nullptr);
}

}  // namespace

// `dest` needs room for rect.Height() rows of rect.Width() pixels, and the columns of `rect` must
// lie within the source, as they are not checked. `palette` is written for 8-bit indexed
// destinations only.
bool QxConvertBuffer(const PixelBuffer& dest, const CQX_DIBSource& source, const CQX_RectI& rect,
                     std::vector<uint32_t>& palette, ColorTransform transform) {
  for (const QxPixelFormat format : {dest.format, source.GetFormat()}) {
    if (!IsValidFormat(format) || IsComponentFormat(format))
      return false;
  }
  const Converter converter(dest, source, rect, transform);
  if (dest.format == QxFormat8bppMask || dest.format == QxFormat8bppGray)
    return converter.ToColors(ColorModel::Gray);
  if (BitsPerPixel(dest.format) == 8)
    return converter.ToIndexes(palette);
  // Refuses 1-bit destinations.
  return BitsPerPixel(dest.format) > 8 && converter.ToColors(ColorModelOf(dest.format));
}

bool CQX_DIBitmap::ConvertFrom(const CQX_DIBSource& source, ColorTransform transform) {
  std::vector<uint32_t> palette;
  // Alpha comes first because an 8-bit palette may carry its own: LookUp<4> then replaces the
  // opaque fourth byte that CarryAlpha wrote. In the other order the palette's alpha would be
  // lost.
  if (!CarryAlpha(source, *this) ||
      !QxConvertBuffer({GetFormat(), buffer_, GetPitch()}, source, GetRect(), palette, transform))
    return false;
  SetPalette(palette);
  return true;
}

std::unique_ptr<CQX_DIBitmap> CQX_DIBSource::CloneConvert(QxPixelFormat format, const CQX_RectI* clip,
                                                          ColorTransform transform) const {
  if (format == format_ && !transform)
    return Clone(clip);
  // ConvertFrom expects a source of the result's size, so the part is cut out first, together with
  // its alpha.
  if (clip) {
    const auto part = Clone(clip);
    return part ? part->CloneConvert(format, nullptr, transform) : nullptr;
  }
  auto result = CQX_DIBitmap::Make(width_, height_, format);
  return result && result->ConvertFrom(*this, transform) ? std::move(result) : nullptr;
}

bool CQX_DIBitmap::ConvertFormat(QxPixelFormat format, ColorTransform transform) {
  if (format == GetFormat() && !transform)
    return true;
  if (!buffer_ || format == QxFormat8bppGray || GetFormat() == QxFormat8bppGray)
    return false;
  // Without a palette the indexes are the grey levels a mask holds, so a new label is enough. A
  // transform would not affect such greys in CloneConvert either.
  if (format == QxFormat8bppMask && GetFormat() == QxFormat8bppRgb && !HasPalette()) {
    SetLayout(GetWidth(), GetHeight(), format, GetPitch());
    return true;
  }
  // Both formats use four bytes a pixel, so only the fourth has to be set. The layout changes
  // first so that LoadChannel finds a format that has alpha.
  if (format == QxFormatArgb && GetFormat() == QxFormatRgb32 && !transform) {
    SetLayout(GetWidth(), GetHeight(), format, GetPitch());
    return LoadChannel(QxChannel::Alpha, kOpaque);
  }
  // The clone is complete before Reset, so a failure leaves this bitmap unchanged.
  const auto converted = CloneConvert(format, nullptr, transform);
  if (!converted)
    return false;
  Reset();
  SetLayout(converted->GetWidth(), converted->GetHeight(), format, converted->GetPitch());
  // Needs the new layout, which decides how many entries are kept. The entries are copied while
  // `converted` still owns them.
  SetPalette(converted->GetPalette());
  SetAlphaMaskBitmap(converted->TakeAlphaMask());
  // The clone came from Make, so it owns its pixels and they can be moved instead of copied;
  // buffer_ must then be pointed at them.
  owned_buffer_ = std::move(converted->owned_buffer_);
  buffer_ = owned_buffer_.data();
  return true;
}
