/*
 * Creates a bitmap's pixels in memory, fills them, sets single ones and copies rectangles between
 * bitmaps. The buffer is either owned or lent by the caller; the other methods reach it through
 * the same pointer in both cases, with the pitch as the distance between rows. Pixels of 1 bit
 * have no byte of their own and so take separate paths. A bitmap may also carry its alpha in a
 * second bitmap, which is built and copied along with it.
 */
#include "graphics/bitmap/dib_bitmap.h"

#include <algorithm>
#include <cstring>

#include "graphics/bitmap/format_conversion.h"

namespace {

constexpr int64_t kMaxRowBits = 0x7FFFFFE0;
// Past the last row, so that its last pixel can be read as a whole word.
constexpr size_t kSpareBytes = 4;

// The byte that stands for a colour all over a bitmap of 1 or 8 bits.
uint8_t FillByte(const CQX_DIBitmap& bitmap, uint32_t color) {
  switch (bitmap.GetFormat()) {
    case QxFormat1bppMask:
      return AlphaOf(color) ? 0xFF : 0;
    case QxFormat8bppMask:
      return AlphaOf(color);
    case QxFormat8bppGray:
      return GrayOfArgb(color);
    case QxFormat1bppRgb:
    case QxFormat1bppCmyk:
      // Index 1 sets all eight pixels of the byte; index 0, or a colour that is not in the
      // palette, clears them.
      return bitmap.FindPalette(color) > 0 ? 0xFF : 0;
    default:
      return static_cast<uint8_t>(bitmap.FindPalette(color));
  }
}

uint8_t PixelByte(const CQX_DIBitmap& bitmap, uint32_t color) {
  if (bitmap.IsMask())
    return AlphaOf(color);
  if (bitmap.HasPalette())
    return static_cast<uint8_t>(std::max(bitmap.FindPalette(color), 0));
  return ColorTranslator().Convert(color, bitmap.IsCmyk(), ColorModel::Gray)[0];
}

// Goes bit by bit because the two areas may start at different places within a byte.
void CopyBits(const uint8_t* source, int source_left, uint8_t* dest, int dest_left, int width) {
  for (int i = 0; i < width; ++i)
    SetRowBit(dest, dest_left + i, GetRowBit(source, source_left + i));
}

template <size_t kSize>
void RepeatPixel(uint8_t* dest, const PixelBytes pixel, int count) {
  // Sixteen pixels are a whole number of vector registers at either size.
  constexpr int kBlock = 16;
  std::array<uint8_t, kBlock * kSize> block;
  for (int i = 0; i < kBlock; ++i)
    std::memcpy(&block[i * kSize], pixel.data(), kSize);
  if (count < kBlock) {
    std::memcpy(dest, block.data(), count * kSize);
    return;
  }
  // The last block may overlap the one before it.
  for (int i = 0; i + kBlock < count; i += kBlock)
    std::memcpy(dest + i * kSize, block.data(), block.size());
  std::memcpy(dest + (count - kBlock) * kSize, block.data(), block.size());
}

}  // namespace

void FillPixels(uint8_t* dest, const PixelBytes& pixel, int size, int count) {
  // Pixels of equal bytes, such as FF FF FF, and all one-byte pixels can go through memset, so the
  // code below expects a size of 3 or 4.
  if (std::all_of(pixel.begin() + 1, pixel.begin() + size, [&](uint8_t byte) { return byte == pixel[0]; })) {
    std::memset(dest, pixel[0], static_cast<size_t>(count) * size);
    return;
  }
  if (size == 3)
    RepeatPixel<3>(dest, pixel, count);
  else
    RepeatPixel<4>(dest, pixel, count);
}

std::unique_ptr<CQX_DIBitmap> CQX_DIBitmap::Make(int width, int height, QxPixelFormat format) {
  auto bitmap = QxTryMakeUnique<CQX_DIBitmap>();
  return bitmap && bitmap->Create(width, height, format) ? std::move(bitmap) : nullptr;
}

bool CQX_DIBitmap::Create(int width, int height, QxPixelFormat format, const BitmapOptions& options) {
  // A failed call therefore leaves the bitmap empty, not with its old pixels.
  Reset();
  // The product is taken in 64 bits, as width times depth can pass the range of int.
  if (width < 1 || height < 1 || options.pitch < 0 || !IsValidFormat(format) ||
      int64_t{width} * BitsPerPixel(format) > kMaxRowBits)
    return false;
  // A pitch of 0 asks for the default. A given one must cover a row: 5 pixels of 3 bytes need at
  // least 15.
  const size_t pitch = options.pitch ? options.pitch : DefaultPitch(format, width);
  if (pitch < RowBytes(format, width))
    return false;
  if (!options.buffer) {
    const size_t size = pitch * height + kSpareBytes;
    if (size > kMaxBufferSize || !owned_buffer_.Allocate(size))
      return false;
  }
  // A lent buffer is neither copied nor freed here, so it has to outlive its use by the bitmap.
  buffer_ = options.buffer ? options.buffer : owned_buffer_.data();
  extra_data_ = options.extra_data;
  SetLayout(width, height, format, static_cast<uint32_t>(pitch));
  if (options.palette)
    SetExternalPalette(options.palette);
  if (HasSeparateAlpha(format) && !BuildAlphaMask()) {
    Reset();
    return false;
  }
  return true;
}

void CQX_DIBitmap::Reset() {
  buffer_ = nullptr;
  owned_buffer_ = {};
  extra_data_ = nullptr;
  SetLayout(0, 0, QxFormatInvalid, 0);
  SetAlphaMaskBitmap(nullptr);
}

const uint8_t* CQX_DIBitmap::GetScanlineImpl(int line) const {
  return buffer_ + static_cast<size_t>(line) * GetPitch();
}

void CQX_DIBitmap::Clear(uint32_t color) {
  if (!buffer_ || IsComponentFormat(GetFormat()))
    return;
  if (GetBpp() <= 8) {
    // One byte value covers the whole buffer, the padding at the end of each row included.
    std::memset(buffer_, FillByte(*this, color), static_cast<size_t>(GetHeight()) * GetPitch());
    return;
  }
  for (int y = 0; y < GetHeight(); ++y)
    FillPixels(GetWritableScanline(y), ToPixel(color, IsCmyk()), BytesPerPixel(GetFormat()), GetWidth());
}

void CQX_DIBitmap::SetPixel(int x, int y, uint32_t color) {
  uint8_t* row = GetWritableScanline(y);
  if (!row || x < 0 || x >= GetWidth())
    return;
  const int size = BytesPerPixel(GetFormat());
  uint8_t* dest = row + x * size;
  const PixelBytes pixel = ToPixel(color, IsCmyk());
  switch (GetFormat()) {
    case QxFormat1bppMask:
      return SetRowBit(row, x, AlphaOf(color) != 0);
    case QxFormat1bppRgb:
    case QxFormat1bppCmyk:
      // The bit is set only for an exact match with palette entry 1; another colour clears it.
      return SetRowBit(row, x, color == GetPaletteArgb(1));
    case QxFormat8bppRgb:
    case QxFormat8bppRgba:
    case QxFormat8bppCmyk:
    case QxFormat8bppMask:
    case QxFormat8bppGray:
      *dest = PixelByte(*this, color);
      return;
    case QxFormatRgb:
    case QxFormatRgb32:
      // These formats store no alpha, so the colour is blended in by its own; the fourth byte of
      // Rgb32 stays as it was.
      for (int i = 0; i < 3; ++i)
        dest[i] = Mix255(dest[i], pixel[i], AlphaOf(color));
      return;
    case QxFormatRgba:
    case QxFormatArgb:
    case QxFormatCmyk:
    case QxFormatCmyka:
      std::copy_n(pixel.begin(), size, dest);
      return;
    default:
      return;
  }
}

bool CQX_DIBitmap::TransferBitmap(const BlitArea& wanted, const CQX_DIBSource& source, ColorTransform transform) {
  if (!buffer_)
    return false;
  const BlitArea area = GetOverlapRect(wanted, source);
  if (area.IsEmpty())
    return true;
  const size_t size = BytesPerPixel(GetFormat());
  if (GetFormat() != source.GetFormat() || transform) {
    const PixelBuffer dest{GetBpp() == 8 ? QxFormat8bppMask : GetFormat(),
                           GetWritablePixel(area.dest_left, area.dest_top), GetPitch()};
    const CQX_RectI rect = CQX_RectI::FromSize(area.source_left, area.source_top, area.width, area.height);
    std::vector<uint32_t> no_palette;
    return !HasPalette() && QxConvertBuffer(dest, source, rect, no_palette, transform);
  }
  for (int y = 0; y < area.height; ++y) {
    const uint8_t* from = source.GetScanline(area.source_top + y);
    uint8_t* to = GetWritableScanline(area.dest_top + y);
    if (!from)
      return false;
    // Source and target may be the same bitmap and overlap within a row, which memmove allows.
    if (size)
      std::memmove(to + area.dest_left * size, from + area.source_left * size, area.width * size);
    else
      CopyBits(from, area.source_left, to, area.dest_left, area.width);
  }
  // The alpha masks follow over the same clipped area, but only when both bitmaps have one.
  return !GetAlphaMask() || !source.GetAlphaMask() || GetAlphaMask()->TransferBitmap(area, *source.GetAlphaMask());
}
