#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/rect.h"
#include "core/memory/object.h"
#include "graphics/bitmap/pixel_format.h"

class CQX_DIBitmap;
class IQX_Pause;

// A rectangle of a source and where it goes in a destination.
struct BlitArea {
  bool IsEmpty() const { return width <= 0 || height <= 0; }

  int dest_left = 0;
  int dest_top = 0;
  int width = 0;
  int height = 0;
  int source_left = 0;
  int source_top = 0;
};

// Pixels that can be read row by row: a bitmap, or an image decoded on demand. Reading is const, so a decoding source
// keeps its decoder and row buffers mutable. Operations that make a bitmap answer null on failure; a null `clip`
// means the whole source.
class CQX_DIBSource : public CQX_Object {
 public:
  static constexpr size_t kMaxPaletteSize = 256;

  CQX_DIBSource(const CQX_DIBSource&) = delete;
  CQX_DIBSource& operator=(const CQX_DIBSource&) = delete;
  virtual ~CQX_DIBSource();

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  CQX_RectI GetRect() const { return {0, 0, width_, height_}; }
  QxPixelFormat GetFormat() const { return format_; }
  int GetBpp() const { return BitsPerPixel(format_); }
  uint32_t GetPitch() const { return pitch_; }
  bool IsMask() const { return IsMaskFormat(format_); }
  bool HasAlpha() const { return IsAlphaFormat(format_); }
  bool IsCmyk() const { return IsCmykFormat(format_); }

  // All rows, GetPitch() bytes apart, when they lie in memory.
  virtual const uint8_t* GetBuffer() const { return nullptr; }
  // At least RowBytes(format, width) bytes, valid until the next call; null when the row cannot be had.
  const uint8_t* GetScanline(int line) const { return line >= 0 && line < height_ ? GetScanlineImpl(line) : nullptr; }
  // The same from the byte that holds column `x`, which lies within the width.
  const uint8_t* GetPixel(int x, int y) const {
    const uint8_t* row = GetScanline(y);
    return row ? row + static_cast<size_t>(x) * GetBpp() / 8 : nullptr;
  }
  // Decodes up to `line`; true when it paused before getting there.
  virtual bool SkipToScanline(int /*line*/, IQX_Pause* /*pause*/) const { return false; }
  // Picks pixels `clip_left` to `clip_left + clip_width` of the row as it would be at `dest_width` pixels. By default
  // they are taken from GetScanline.
  virtual void DownSampleScanline(int line, uint8_t* dest, int dest_bpp, int dest_width, bool mirror, int clip_left,
                                  int clip_width) const;
  // Lets a decoder produce a smaller image than the stored one.
  virtual void SetDownSampleSize(int /*width*/, int /*height*/) {}
  virtual void* GetExtraData() const { return nullptr; }
  virtual bool IsBitmap() const { return false; }
  // The minimum and maximum of each component of a colour-keyed image; empty for any other.
  virtual std::vector<uint32_t> GetColorKey() const { return {}; }
  // The raw indexes and palette of a colour-keyed 8-bit image.
  virtual std::unique_ptr<CQX_DIBitmap> GetIndexBitmap() const;

  // 2 or 256 entries, ARGB or CMYK as the format says; empty when the default palette applies.
  std::span<const uint32_t> GetPalette() const { return palette_; }
  bool HasPalette() const { return !palette_.empty(); }
  uint32_t GetPaletteArgb(int index) const;
  // Copies as many entries as the depth has; no entries, or a depth above 8 bits, remove the palette.
  void SetPalette(std::span<const uint32_t> colors);
  void SetPaletteEntry(int index, uint32_t color);
  // Makes the default palette explicit.
  void BuildPalette();
  // The first entry that equals the colour, or -1.
  int FindPalette(uint32_t color) const;
  int FindNearestPaletteIndex(uint32_t color) const;

  // The separate alpha of formats that have one, else null.
  CQX_DIBitmap* GetAlphaMask() const { return alpha_mask_.get(); }
  // Null without a separate alpha.
  const uint8_t* GetAlphaScanline(int line) const { return GetAlpha(0, line); }
  const uint8_t* GetAlpha(int x, int y) const;
  // Makes a transparent mask unless there is one.
  [[nodiscard]] bool BuildAlphaMask();
  // Fills the separate alpha from a rectangle of `mask` that has this source's size, or with 255 when it is null.
  [[nodiscard]] bool CopyAlphaMask(const CQX_DIBSource* mask, const CQX_RectI* clip = nullptr);
  // The mask must be an 8-bit bitmap of this source's size.
  void SetAlphaMaskBitmap(std::unique_ptr<CQX_DIBitmap> mask);

  std::unique_ptr<CQX_DIBitmap> Clone(const CQX_RectI* clip = nullptr) const;
  // The alpha of any format that has one, as an 8-bit mask.
  std::unique_ptr<CQX_DIBitmap> CloneAlphaMask(const CQX_RectI* clip = nullptr) const;
  std::unique_ptr<CQX_DIBitmap> CloneConvert(QxPixelFormat format, const CQX_RectI* clip = nullptr,
                                             ColorTransform transform = nullptr) const;
  // Rows become columns; the mirroring and `clip` refer to the result.
  std::unique_ptr<CQX_DIBitmap> CloneTransposed(bool mirror_x, bool mirror_y, const CQX_RectI* clip = nullptr) const;
  // A negative size mirrors; `flags` are those of graphics/resample/stretch_flags.h, and `clip` refers to the result.
  std::unique_ptr<CQX_DIBitmap> CreateStretched(int width, int height, uint32_t flags = 0,
                                                const CQX_RectI* clip = nullptr) const;

  // The part of `area` that lies in `source`, in this destination and in `clip_box`.
  BlitArea GetOverlapRect(const BlitArea& area, const CQX_DIBSource& source, const CQX_RectI* clip_box = nullptr) const;

 protected:
  CQX_DIBSource();

  // `line` lies within the height.
  virtual const uint8_t* GetScanlineImpl(int line) const = 0;

  // Removes a palette that does not fit the new depth.
  void SetLayout(int width, int height, QxPixelFormat format, uint32_t pitch);
  // Uses the caller's entries, one for each pixel value, in place of a copy.
  void SetExternalPalette(uint32_t* colors);
  // While locked, SetPaletteEntry changes nothing.
  void LockPalette(bool locked) { palette_locked_ = locked; }
  std::unique_ptr<CQX_DIBitmap> TakeAlphaMask();

 private:
  size_t PaletteSize() const;

  int width_ = 0;
  int height_ = 0;
  QxPixelFormat format_ = QxFormatInvalid;
  uint32_t pitch_ = 0;
  std::unique_ptr<CQX_DIBitmap> alpha_mask_;
  std::span<uint32_t> palette_;
  std::vector<uint32_t> owned_palette_;
  bool palette_locked_ = false;
};

// Entry `index` of the palette that a 1-bit or 8-bit format has when it is given none: a ramp from black to white.
uint32_t DefaultPaletteEntry(QxPixelFormat format, int index);
// The first entry with the least squared distance in red, green and blue; 0 for an empty palette.
int NearestPaletteIndex(std::span<const uint32_t> palette, uint32_t color);
// The part of `rect` inside `clip`, when one is given.
CQX_RectI ClipRect(CQX_RectI rect, const CQX_RectI* clip);
