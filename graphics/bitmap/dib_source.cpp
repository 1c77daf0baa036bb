/*
 * Implements what pixel sources share: palettes, separate alpha, copying, transposing and the
 * clipping of blits. Pixels are reached through GetScanline, one row at a time, so the same code
 * serves a bitmap in memory and an image that decodes rows on demand; a null row makes a copy
 * fail. Copy and CloneTransposed set the palette, fill the rows and finish with the separate
 * alpha. The palette is a view of owned entries, of a caller's array or of nothing, in which case
 * DefaultPaletteEntry supplies the colours.
 */
#include "graphics/bitmap/dib_source.h"

#include <algorithm>
#include <cstring>

#include "graphics/bitmap/dib_bitmap.h"

namespace {

// Copies `width` pixels from column `left`, reading no byte beyond those that hold them.
void CopyRowPart(QxPixelFormat format, const uint8_t* source, int left, int width, uint8_t* dest) {
  const size_t first_bit = static_cast<size_t>(left) * BitsPerPixel(format);
  const size_t size = RowBytes(format, width);
  const int shift = first_bit % 8;
  source += first_bit / 8;
  if (shift == 0) {
    std::memcpy(dest, source, size);
    return;
  }
  // A shift arises with 1-bit pixels, so it counts pixels as well as bits here. For left 3 and
  // width 5 this is 1 and the second byte is not read; for width 8 it is 2, and dest[0] joins five
  // bits of the first byte to three of the second.
  const size_t source_size = RowBytes(format, shift + width);
  for (size_t i = 0; i < size; ++i)
    dest[i] = static_cast<uint8_t>(source[i] << shift | (i + 1 < source_size ? source[i + 1] >> (8 - shift) : 0));
}

// What DownSampleScanline writes for one palette index.
PixelBytes DownSampledEntry(const CQX_DIBSource& source, uint8_t index, int dest_bytes) {
  const uint8_t level = source.GetBpp() == 1 && index ? 255 : index;
  // A one-byte destination receives the level even when there is a palette. A CMYK source without
  // a palette still goes through GetPaletteArgb, because its default entries are inverted.
  if (dest_bytes == 1 || source.IsMask() || !(source.HasPalette() || source.IsCmyk()))
    return {level, level, level, level};
  return ToPixel(source.GetPaletteArgb(index), source.IsCmyk());
}

}  // namespace

uint32_t DefaultPaletteEntry(QxPixelFormat format, int index) {
  const uint32_t level = BitsPerPixel(format) == 1 ? (index ? 255 : 0) : index & 0xFF;
  // In CMYK the level is inverted into the low byte, the black ink: index 0 gives 255 and index
  // 255 gives 0. Otherwise 8-bit index 128 gives an opaque grey of 128.
  return IsCmykFormat(format) ? 255 - level : MakeArgb(kOpaque, level, level, level);
}

int NearestPaletteIndex(std::span<const uint32_t> palette, uint32_t color) {
  const auto distance = [wanted = QxSplitArgb(color)](uint32_t entry) {
    const ArgbComponents c = QxSplitArgb(entry);
    const int r = c.r - wanted.r, g = c.g - wanted.g, b = c.b - wanted.b;
    // At most 3 * 255 * 255 = 195075, so int holds the sum. Alpha takes no part.
    return r * r + g * g + b * b;
  };
  return static_cast<int>(std::ranges::min_element(palette, {}, distance) - palette.begin());
}

CQX_RectI ClipRect(CQX_RectI rect, const CQX_RectI* clip) {
  if (clip)
    rect.Intersect(*clip);
  return rect;
}

CQX_DIBSource::CQX_DIBSource() = default;
CQX_DIBSource::~CQX_DIBSource() = default;

std::unique_ptr<CQX_DIBitmap> CQX_DIBSource::GetIndexBitmap() const {
  return nullptr;
}

void CQX_DIBSource::SetLayout(int width, int height, QxPixelFormat format, uint32_t pitch) {
  width_ = width;
  height_ = height;
  format_ = format;
  pitch_ = pitch;
  // PaletteSize reads format_, so this check must follow the assignments. A palette survives a
  // change between formats that need the same number of entries.
  if (palette_.size() != PaletteSize())
    SetPalette({});
}

void CQX_DIBSource::DownSampleScanline(int line, uint8_t* dest, int dest_bpp, int dest_width, bool mirror,
                                       int clip_left, int clip_width) const {
  const uint8_t* row = GetScanline(line);
  if (!row || dest_width <= 0)
    return;
  const int dest_bytes = dest_bpp / 8;
  const int source_bytes = BytesPerPixel(format_);
  for (int i = 0; i < clip_width; ++i, dest += dest_bytes) {
    // The product is taken in 64 bits because it may exceed int. With width 100, dest_width 50 and
    // clip_left 10, the first pixel comes from column 20, or from 79 when mirrored. The clamp
    // repeats the edge column for positions outside the row.
    const int64_t column = std::clamp<int64_t>((int64_t{clip_left} + i) * width_ / dest_width, 0, width_ - 1);
    const size_t x = mirror ? width_ - 1 - column : column;
    // Deeper pixels are copied raw: going from 4 bytes to 3 drops the last one, and going from 3
    // to 4 leaves the destination's fourth byte as it was.
    if (source_bytes > 1) {
      std::memcpy(dest, row + x * source_bytes, std::min(source_bytes, dest_bytes));
      continue;
    }
    const PixelBytes pixel = DownSampledEntry(*this, source_bytes ? row[x] : GetRowBit(row, x), dest_bytes);
    std::copy_n(pixel.begin(), std::min<size_t>(dest_bytes, pixel.size()), dest);
  }
}

size_t CQX_DIBSource::PaletteSize() const {
  const bool indexed = (GetBpp() == 1 || GetBpp() == 8) && format_ != QxFormat8bppGray;
  return indexed ? size_t{1} << GetBpp() : 0;
}

uint32_t CQX_DIBSource::GetPaletteArgb(int index) const {
  // A negative index becomes a huge size_t, so it takes the default entry like one past the end.
  return static_cast<size_t>(index) < palette_.size() ? palette_[index] : DefaultPaletteEntry(format_, index);
}

void CQX_DIBSource::SetPalette(std::span<const uint32_t> colors) {
  if (colors.empty() || PaletteSize() == 0) {
    palette_ = {};
    owned_palette_.clear();
    return;
  }
  // Gives the palette its full size first, so a shorter list replaces the leading entries and the
  // rest keep their previous or default colours. The move tolerates `colors` being a view of this
  // same palette.
  BuildPalette();
  std::memmove(palette_.data(), colors.data(), std::min(colors.size_bytes(), palette_.size_bytes()));
}

void CQX_DIBSource::SetExternalPalette(uint32_t* colors) {
  // Only the view is stored: the array must outlive its use here, and later palette changes are
  // written into it.
  palette_ = {colors, PaletteSize()};
}

void CQX_DIBSource::SetPaletteEntry(int index, uint32_t color) {
  BuildPalette();
  if (!palette_locked_ && static_cast<size_t>(index) < palette_.size())
    palette_[index] = color;
}

void CQX_DIBSource::BuildPalette() {
  if (HasPalette())
    return;
  owned_palette_.resize(PaletteSize());
  for (size_t i = 0; i < owned_palette_.size(); ++i)
    owned_palette_[i] = DefaultPaletteEntry(format_, static_cast<int>(i));
  palette_ = owned_palette_;
}

int CQX_DIBSource::FindPalette(uint32_t color) const {
  if (HasPalette()) {
    const auto found = std::ranges::find(palette_, color);
    return found == palette_.end() ? -1 : static_cast<int>(found - palette_.begin());
  }
  // Without a palette the index is computed from the low byte alone, so the result is never -1.
  // For greys this inverts DefaultPaletteEntry: in an 8-bit CMYK format, black 255 gives index 0.
  const int low_byte = color & 0xFF;
  if (GetBpp() == 1)
    return IsCmyk() ? low_byte < 255 : low_byte == 255;
  return IsCmyk() ? 255 - low_byte : low_byte;
}

int CQX_DIBSource::FindNearestPaletteIndex(uint32_t color) const {
  return NearestPaletteIndex(palette_, color);
}

const uint8_t* CQX_DIBSource::GetAlpha(int x, int y) const {
  return alpha_mask_ ? alpha_mask_->GetPixel(x, y) : nullptr;
}

bool CQX_DIBSource::BuildAlphaMask() {
  if (!alpha_mask_)
    alpha_mask_ = CQX_DIBitmap::Make(width_, height_, QxFormat8bppMask);
  return alpha_mask_ != nullptr;
}

bool CQX_DIBSource::CopyAlphaMask(const CQX_DIBSource* mask, const CQX_RectI* clip) {
  if (!HasSeparateAlpha(format_) || !BuildAlphaMask())
    return false;
  if (!mask) {
    alpha_mask_->Clear(kOpaqueWhite);
    return true;
  }
  const CQX_RectI rect = ClipRect(mask->GetRect(), clip);
  // ClipRect has already cut the clip to the mask, so a clip that reaches past the mask's edge
  // shows up here as a size mismatch.
  if (rect.Width() != width_ || rect.Height() != height_)
    return false;
  return alpha_mask_->TransferBitmap({0, 0, width_, height_, rect.left, rect.top}, *mask);
}

void CQX_DIBSource::SetAlphaMaskBitmap(std::unique_ptr<CQX_DIBitmap> mask) {
  alpha_mask_ = std::move(mask);
}

std::unique_ptr<CQX_DIBitmap> CQX_DIBSource::TakeAlphaMask() {
  return std::move(alpha_mask_);
}

std::unique_ptr<CQX_DIBitmap> CQX_DIBSource::Clone(const CQX_RectI* clip) const {
  auto clone = QxTryMakeUnique<CQX_DIBitmap>();
  return clone && clone->Copy(*this, clip) ? std::move(clone) : nullptr;
}

bool CQX_DIBitmap::Copy(const CQX_DIBSource& source, const CQX_RectI* clip) {
  const CQX_RectI rect = ClipRect(source.GetRect(), clip);
  if (buffer_ || !Create(rect.Width(), rect.Height(), source.GetFormat()))
    return false;
  // Must follow Create, since the number of entries depends on the format.
  SetPalette(source.GetPalette());
  bool complete = true;
  for (int y = 0; complete && y < GetHeight(); ++y) {
    const uint8_t* row = source.GetScanline(rect.top + y);
    if (row)
      CopyRowPart(GetFormat(), row, rect.left, GetWidth(), GetWritableScanline(y));
    complete = row != nullptr;
  }
  // Create has made a mask if the format has a separate alpha. It is cut with the same rectangle
  // as the pixels, or filled with 255 when the source has no mask.
  if (complete && (!GetAlphaMask() || CopyAlphaMask(source.GetAlphaMask(), &rect)))
    return true;
  Reset();
  return false;
}

std::unique_ptr<CQX_DIBitmap> CQX_DIBSource::CloneAlphaMask(const CQX_RectI* clip) const {
  if (!HasAlpha())
    return nullptr;
  if (alpha_mask_)
    return alpha_mask_->Clone(clip);
  const CQX_RectI rect = ClipRect(GetRect(), clip);
  auto mask = CQX_DIBitmap::Make(rect.Width(), rect.Height(), QxFormat8bppMask);
  if (!mask)
    return nullptr;
  // QxFormatArgb holds alpha in its pixels, as the fourth byte; another alpha format that has no
  // mask counts as opaque.
  if (format_ != QxFormatArgb) {
    mask->Clear(kOpaqueWhite);
    return mask;
  }
  for (int y = 0; y < mask->GetHeight(); ++y) {
    const uint8_t* row = GetScanline(rect.top + y);
    if (!row)
      return nullptr;
    uint8_t* alpha = mask->GetWritableScanline(y);
    for (int x = rect.left; x < rect.right; ++x)
      *alpha++ = row[4 * x + 3];
  }
  return mask;
}

std::unique_ptr<CQX_DIBitmap> CQX_DIBSource::CloneTransposed(bool mirror_x, bool mirror_y,
                                                             const CQX_RectI* clip) const {
  const CQX_RectI rect = ClipRect({0, 0, height_, width_}, clip);
  auto result = CQX_DIBitmap::Make(rect.Width(), rect.Height(), format_);
  if (!result)
    return nullptr;
  result->SetPalette(palette_);
  const size_t bytes = BytesPerPixel(format_);
  // Source rows are read in ascending order, which is all that a decoder can do quickly.
  const int first_line = mirror_x ? height_ - rect.right : rect.left;
  for (int line = first_line; line < first_line + rect.Width(); ++line) {
    const uint8_t* row = GetScanline(line);
    if (!row)
      return nullptr;
    const size_t x = (mirror_x ? height_ - 1 - line : line) - rect.left;
    for (int y = rect.top; y < rect.bottom; ++y) {
      const size_t column = mirror_y ? width_ - 1 - y : y;
      uint8_t* dest = result->GetWritableScanline(y - rect.top);
      if (bytes)
        std::memcpy(dest + x * bytes, row + column * bytes, bytes);
      else
        SetRowBit(dest, x, GetRowBit(row, column));
    }
  }
  if (!result->GetAlphaMask())
    return result;
  // The mask is turned and clipped in the same way. A null result means either no alpha, which
  // becomes opaque, or a failure, which the next line tells apart by alpha_mask_.
  const auto mask = alpha_mask_ ? alpha_mask_->CloneTransposed(mirror_x, mirror_y, clip) : nullptr;
  return (mask || !alpha_mask_) && result->CopyAlphaMask(mask.get()) ? std::move(result) : nullptr;
}

BlitArea CQX_DIBSource::GetOverlapRect(const BlitArea& area, const CQX_DIBSource& source,
                                       const CQX_RectI* clip_box) const {
  if (area.IsEmpty())
    return {};
  // The offset from source to destination, in 64 bits because the difference of two ints may not
  // fit one. With dest_left 10, source_left -5 and width 20 it is 15: source columns 0 to 14
  // remain and land on 15 to 29. A destination 25 wide cuts them to 15 to 24, so the width is 10
  // and source_left 0.
  const int64_t dx = int64_t{area.dest_left} - area.source_left;
  const int64_t dy = int64_t{area.dest_top} - area.source_top;
  CQX_RectI rect = CQX_RectI::FromSize(area.source_left, area.source_top, area.width, area.height);
  rect.Intersect(source.GetRect());
  rect.Offset(dx, dy);
  rect.Intersect(ClipRect(GetRect(), clip_box));
  if (rect.IsEmpty())
    return {};
  return {rect.left,
          rect.top,
          rect.Width(),
          rect.Height(),
          static_cast<int>(rect.left - dx),
          static_cast<int>(rect.top - dy)};
}
