// The operations of CQX_DIBitmap that work on one channel of every pixel.

#include <algorithm>

#include "graphics/bitmap/dib_bitmap.h"

namespace {

// Where a channel's bytes lie: in which bitmap, and at which byte of its pixels.
template <class Bitmap>
struct Plane {
  int Step() const { return BytesPerPixel(bitmap->GetFormat()); }

  Bitmap* bitmap;
  int offset;
};

template <class Bitmap>
std::optional<Plane<Bitmap>> FindPlane(Bitmap& bitmap, QxChannel channel) {
  // Indexed by the channel's distance from Red, so Red itself is byte 2 of a pixel.
  constexpr int kOffsets[] = {2, 1, 0, 0, 1, 2, 3, 3};
  // A separate alpha mask comes first; its pixels have one byte, so the offset is 0.
  if (channel == QxChannel::Alpha && bitmap.GetAlphaMask())
    return Plane<Bitmap>{bitmap.GetAlphaMask(), 0};
  // This format's single byte serves for whatever channel is asked.
  if (bitmap.GetFormat() == QxFormat8bppMask)
    return Plane<Bitmap>{&bitmap, 0};
  const Plane<Bitmap> plane{&bitmap, kOffsets[static_cast<int>(channel) - static_cast<int>(QxChannel::Red)]};
  // Without a mask, alpha is found only in Argb; a colour channel is found if its byte lies inside
  // the pixel, so offset 3 is refused at a step of 3.
  const bool present = channel == QxChannel::Alpha ? bitmap.GetFormat() == QxFormatArgb : plane.offset < plane.Step();
  return present ? std::optional(plane) : std::nullopt;
}

// Converts the bitmap so that it has the channel; shallow RGB bitmaps without alpha become `plain_rgb`.
std::optional<Plane<CQX_DIBitmap>> MakePlane(CQX_DIBitmap& bitmap, QxChannel channel, QxPixelFormat plain_rgb) {
  const bool alpha = channel == QxChannel::Alpha;
  if (!bitmap.GetBuffer() || (!alpha && bitmap.GetFormat() == QxFormat1bppMask))
    return std::nullopt;
  // Asking for alpha adds it; asking for a colour in a shallow bitmap keeps alpha that is there by
  // taking a format with room for it.
  QxPixelFormat format = bitmap.GetFormat();
  if (alpha && bitmap.IsMask())
    format = QxFormat8bppMask;
  else if (alpha || (bitmap.GetBpp() < 24 && bitmap.HasAlpha()))
    format = bitmap.IsCmyk() ? QxFormatCmyka : QxFormatArgb;
  else if (bitmap.GetBpp() < 24)
    format = bitmap.IsCmyk() ? QxFormatCmyk : plain_rgb;
  // The plane is looked up after the conversion, which may replace the buffer and the layout.
  return bitmap.ConvertFormat(format) ? FindPlane(bitmap, channel) : std::nullopt;
}

// `change` maps the old value to the new one. With a step of 4 and an offset of 2 it touches bytes
// 2, 6, 10 and so on, and the other channels stay.
template <class Change>
void ChangePlane(const Plane<CQX_DIBitmap>& plane, Change change) {
  const int step = plane.Step();
  for (int y = 0; y < plane.bitmap->GetHeight(); ++y) {
    uint8_t* row = plane.bitmap->GetWritableScanline(y) + plane.offset;
    for (int x = 0; x < plane.bitmap->GetWidth(); ++x)
      row[x * step] = change(row[x * step]);
  }
}

// The format in which a source's channel can be read byte by byte.
QxPixelFormat ReadableFormat(const CQX_DIBSource& source, QxChannel channel) {
  // Alpha of a source that is no mask needs no conversion: FindPlane finds it in the alpha mask or
  // the pixels, or reports that there is none.
  if (channel == QxChannel::Alpha)
    return source.IsMask() ? QxFormat8bppMask : source.GetFormat();
  if (source.GetBpp() >= 24)
    return source.GetFormat();
  return source.IsCmyk() ? QxFormatCmyk : QxFormatRgb;
}

QxPixelFormat AlphaFormatFor(QxPixelFormat format) {
  if (IsMaskFormat(format))
    return QxFormat8bppMask;
  if (IsAlphaFormat(format))
    return format;
  if (format == QxFormat1bppCmyk)
    return QxFormat8bppCmyka;
  return IsCmykFormat(format) ? WithAlphaChannel(format) : QxFormatArgb;
}

}  // namespace

// Bitmaps without alpha first get a format that has it. A factor outside 0 to kOpaque is clamped.
bool CQX_DIBitmap::MultiplyAlpha(int factor) {
  if (!buffer_)
    return false;
  // Without an explicit palette, 1-bit pixels do not convert to indexes.
  if (GetFormat() == QxFormat1bppCmyk)
    BuildPalette();
  if (!ConvertFormat(AlphaFormatFor(GetFormat())))
    return false;
  const auto plane = FindPlane(*this, QxChannel::Alpha);
  if (plane)
    ChangePlane(*plane, [factor = std::clamp(factor, 0, kOpaque)](uint8_t alpha) { return Scale255(alpha, factor); });
  return plane.has_value();
}

bool CQX_DIBitmap::LoadChannel(QxChannel channel, uint8_t value) {
  const auto plane = MakePlane(*this, channel, QxFormatRgb32);
  if (plane)
    ChangePlane(*plane, [value](uint8_t) { return value; });
  return plane.has_value();
}

// Copies one channel between bitmaps with equal rectangles. A failure at a source row leaves the
// rows above it already changed.
bool CQX_DIBitmap::LoadChannel(QxChannel channel, const CQX_DIBSource& source, QxChannel source_channel) {
  if (source.GetRect() != GetRect() || (source_channel != QxChannel::Alpha && source.GetFormat() == QxFormat1bppMask))
    return false;
  const QxPixelFormat readable = ReadableFormat(source, source_channel);
  // Making this bitmap's plane may convert it, so it cannot serve as its own source.
  const bool copied = readable != source.GetFormat() || &source == this;
  const auto copy = copied ? source.CloneConvert(readable) : nullptr;
  if (copied && !copy)
    return false;
  // The source's plane is looked up first, so a source without the channel does not cause this
  // bitmap to be converted. `copy` has to outlive the loop, as `from` may point into it.
  const auto from = FindPlane<const CQX_DIBSource>(copied ? *copy : source, source_channel);
  const auto to = from ? MakePlane(*this, channel, QxFormatRgb) : std::nullopt;
  if (!to)
    return false;
  const int from_step = from->Step();
  const int to_step = to->Step();
  for (int y = 0; y < GetHeight(); ++y) {
    const uint8_t* in = from->bitmap->GetScanline(y);
    uint8_t* out = to->bitmap->GetWritableScanline(y);
    if (!in)
      return false;
    for (int x = 0; x < GetWidth(); ++x)
      out[x * to_step + to->offset] = in[x * from_step + from->offset];
  }
  return true;
}
