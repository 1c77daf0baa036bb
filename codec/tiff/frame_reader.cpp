/*
 * Turns the selected TIFF frame into pixels and its tags into an attribute record. ReadPixels
 * checks the frame's kind and size against a bitmap that the caller has already created, then
 * PixelReader picks a path from the bitmap's depth and the frame's layout. Most 32-bit bitmaps go
 * through libtiff's RGBA reader; the other layouts are decoded by ReadRows, which hands each raw
 * row to a small converter. A layout that does not fit the bitmap gives false, and a failure
 * midway can leave some rows already written.
 */
#include "codec/tiff/frame_reader.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "codec/dib_attribute.h"
#include "color/cmyk.h"
#include "color/lcms_icc_module.h"
#include "graphics/bitmap/dib_bitmap.h"

namespace tiff_frame {
namespace {

constexpr uint32_t kOpaque = 0xFF000000;
constexpr size_t kInks = 4;
// 0xFFFF / 0xFF: a 16-bit value of a colour map over this, cut down, is the 8-bit one that other readers give.
constexpr uint32_t kWideToNarrow = 257;

// A missing or NaN density is unknown and sets no Exif tag. Otherwise Exif keeps the exact value
// and the result is rounded: 71.5 gives 72. The clamp comes before the cast because converting a
// double outside the range of int32_t is undefined.
int32_t ReadDensity(const CCodec_TiffContext& context, uint16_t tag, ExifReader& exif) {
  const std::optional<float> value = context.Field<float>(tag);
  if (!value || std::isnan(*value))
    return CQX_DIBAttribute::kUnknownDensity;
  exif.SetTag(tag, *value);
  return static_cast<int32_t>(std::clamp<double>(*value + 0.5, 0, INT32_MAX));
}

// Blue, green, red and 255 for each pixel: through the frame's profile, if it has a usable one.
void QxTiffCmykToRgb(ICodec_IccModule& icc, const CCodec_IccTransform* transform, const uint8_t* inks, uint8_t* pixels,
                     size_t count) {
  if (transform)
    icc.TranslateScanline(transform, pixels, inks, count);
  // Backwards, because the transform has packed its pixels.
  for (size_t x = count; x-- > 0;) {
    // The transform leaves 3 bytes per pixel, so pixel 2 moves from bytes 6-8 to bytes 8-10. Going
    // forwards, pixel 1 would fill bytes 4-7 first and destroy the start of pixel 2. For pixel 1
    // the source 3-5 and the target 4-6 overlap, hence a move and not a copy.
    uint8_t* pixel = pixels + x * 4;
    const uint8_t* ink = inks + x * kInks;
    if (transform)
      QxMemMove(pixel, pixels + x * 3, 3);
    else
      QxCmykToRgb(ink[0], ink[1], ink[2], ink[3], pixel[2], pixel[1], pixel[0]);
    pixel[3] = 0xFF;
  }
}

// Decodes one frame into one bitmap. The tags are read once, at construction, and a missing sample
// count or depth counts as 1. The photometric tag stays optional, because its value 0 has a
// meaning of its own: white is zero.
class PixelReader {
 public:
  PixelReader(const CCodec_TiffContext& context, CQX_DIBitmap& bitmap)
      : context_(context),
        handle_(context.Handle()),
        bitmap_(bitmap),
        width_(bitmap.GetWidth()),
        samples_(context.Field<uint16_t>(TIFFTAG_SAMPLESPERPIXEL).value_or(1)),
        bits_(context.Field<uint16_t>(TIFFTAG_BITSPERSAMPLE).value_or(1)),
        photometric_(context.Field<uint16_t>(TIFFTAG_PHOTOMETRIC)),
        has_planes_(context.Field<uint16_t>(TIFFTAG_PLANARCONFIG) == PLANARCONFIG_SEPARATE && samples_ > 1) {
    // Copied, because the array belongs to libtiff and DeclareFirstExtraSample later sets the same
    // tag.
    uint16_t count = 0;
    const uint16_t* kinds = nullptr;
    if (TIFFGetFieldDefaulted(handle_, TIFFTAG_EXTRASAMPLES, &count, &kinds) && kinds)
      extra_samples_.assign(kinds, kinds + count);
  }

  bool Read() {
    // More than four samples are accepted only when the frame declares what the extra ones are.
    if (extra_samples_.empty() && samples_ > 4)
      return false;
    // A frame without a photometric tag also compares unequal here, so with a 32-bit bitmap it is
    // left to libtiff's RGBA reader.
    if (bitmap_.GetBpp() == 32 && photometric_ != PHOTOMETRIC_SEPARATED)
      return ReadRgba();
    if (!QxTiffCanReadRows())
      return false;
    switch (bitmap_.GetBpp()) {
      case 1:
        return samples_ == 1 && bits_ == 1 && ReadIndexes();
      case 8:
        return samples_ == 1 ? (bits_ == 4 || bits_ == 8) && ReadIndexes() : ReadGrayWithExtra();
      case 24:
        return ReadRgb();
      default:
        // The rows arrive as ink values; unless the context wants them kept, they are converted in
        // a second step.
        return ReadCmyk() && (context_.keep_cmyk || ConvertCmyk());
    }
  }

 private:
  // Tells whether ReadRows can serve this frame: strips only, and separate planes only for inks.
  // The missing tag has to be refused first, since an empty optional compares less than any value
  // and would pass the `<=` test for 8 bits.
  bool QxTiffCanReadRows() const {
    if (TIFFIsTiled(handle_) || !photometric_ || (has_planes_ && photometric_ != PHOTOMETRIC_SEPARATED))
      return false;
    switch (bitmap_.GetBpp()) {
      case 1:
        return true;
      case 8:
        return photometric_ <= PHOTOMETRIC_MINISBLACK || photometric_ == PHOTOMETRIC_PALETTE;
      case 24:
        return photometric_ == PHOTOMETRIC_RGB && samples_ == 3 && bits_ == 8;
      default:
        return bitmap_.GetFormat() == QxFormatCmyk && samples_ == kInks && bits_ == 8;
    }
  }

  // A plane that breaks off in its last third still counts.
  template <class ConvertRow>
  bool ReadRows(ConvertRow convert, uint16_t plane = 0) {
    // Rounded up to whole bytes: 5 pixels of one 4-bit sample are 20 bits, so 3 bytes. With
    // separate planes a row holds one sample per pixel. The converters get exactly this many
    // bytes, so a shorter libtiff scanline is refused.
    const size_t row_size = (width_ * bits_ * (has_planes_ ? 1 : samples_) + 7) / 8;
    HeapBytes scanline;
    if (!scanline.Allocate(TIFFScanlineSize(handle_)) || scanline.size() < row_size)
      return false;
    for (int y = 0; y < bitmap_.GetHeight(); ++y) {
      // With 90 rows, an error at row 61 is accepted and one at row 60 is not. The rows from the
      // error on keep what the bitmap held before. The product is taken in 64 bits so that a great
      // height cannot overflow.
      if (TIFFReadScanline(handle_, scanline.data(), y, plane) < 0)
        return y > int64_t{bitmap_.GetHeight()} * 2 / 3;
      convert(scanline.Span().first(row_size), bitmap_.GetWritableScanline(y));
    }
    return true;
  }

  void QxTiffBuildPalette() {
    const std::vector<uint32_t> colors = PaletteColors();
    for (size_t i = 0; i < colors.size(); ++i)
      bitmap_.SetPaletteEntry(static_cast<int>(i), colors[i]);
  }

  // Opaque colours for every index that the sample size allows.
  std::vector<uint32_t> PaletteColors() const {
    // The callers allow at most 8 bits here, so there are at most 256 entries.
    const int count = 1 << bits_;
    std::vector<uint32_t> colors(count);
    const uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    const bool has_map = TIFFGetField(handle_, TIFFTAG_COLORMAP, &red, &green, &blue) && red && green && blue;
    // Some writers store 8-bit values in the map.
    bool is_wide = false;
    // One value above 0xFF marks the whole map as 16-bit. Judging each entry alone would leave the
    // dark colours of a wide map undivided.
    for (int i = 0; has_map && i < count; ++i)
      is_wide |= std::max({red[i], green[i], blue[i]}) > 0xFF;
    const auto narrow = [is_wide](uint32_t value) { return is_wide ? value / kWideToNarrow : value; };
    for (int i = 0; i < count; ++i) {
      // Without a map the indexes become an even gray ramp. At 4 bits, index 5 gives 5 * 255 / 15
      // = 85, or 170 when white is zero; the multiplication copies that byte to all three
      // channels.
      const int gray = (photometric_ == PHOTOMETRIC_MINISWHITE ? count - 1 - i : i) * 0xFF / (count - 1);
      const uint32_t color = has_map ? narrow(red[i]) << 16 | narrow(green[i]) << 8 | narrow(blue[i]) : gray * 0x010101;
      colors[i] = kOpaque | color;
    }
    return colors;
  }

  // Whether the first extra sample is an alpha, associated or not.
  bool HasAlpha() const {
    return !extra_samples_.empty() &&
           (extra_samples_.front() == EXTRASAMPLE_ASSOCALPHA || extra_samples_.front() == EXTRASAMPLE_UNASSALPHA);
  }

  // libtiff's RGBA reader drops the alpha of indexed pixels, refuses them below 8 bits with an alpha, and cuts its
  // colours otherwise than other readers. The alpha is the sample after the index; an associated one has nothing to
  // divide, as a palette's colours are not multiplied by it.
  bool ReadIndexedPixels() {
    const bool has_alpha = HasAlpha();
    const std::vector<uint32_t> colors = PaletteColors();
    const uint32_t largest = (1u << bits_) - 1;
    // Samples are packed from the high bit down. At 2 bits, index 5 starts at bit 10, which is
    // byte 1 shifted right by 8 - 2 - 2 = 4.
    const auto sample = [this](std::span<const uint8_t> source, size_t index) {
      const size_t bit = index * bits_;
      return (source[bit / 8] >> (8 - bits_ - bit % 8)) & ((1u << bits_) - 1);
    };
    return ReadRows([&](std::span<const uint8_t> source, uint8_t* row) {
      for (size_t x = 0; x < width_; ++x) {
        // Stretches the alpha to 0-255: a 4-bit 7 becomes (7 * 255 + 7) / 15 = 119. Stepping by
        // samples_ passes over further extra samples.
        const uint32_t alpha = has_alpha ? (sample(source, x * samples_ + 1) * 0xFF + largest / 2) / largest : 0xFF;
        const uint32_t color = (colors[sample(source, x * samples_)] & ~kOpaque) | alpha << 24;
        QxMemCopy(row + x * 4, &color, sizeof color);
      }
    });
  }

  // These depths divide a byte evenly, so no sample crosses into the next byte; the lookup in
  // ReadIndexedPixels relies on that.
  bool CanReadIndexedPixels() const {
    return photometric_ == PHOTOMETRIC_PALETTE && !TIFFIsTiled(handle_) && !has_planes_ &&
           (bits_ == 1 || bits_ == 2 || bits_ == 4 || bits_ == 8) && (samples_ == 1 || HasAlpha());
  }

  // The indexes are stored unchanged and the palette carries their meaning, including
  // white-is-zero. Only 4-bit rows need unpacking, high half first: 0x3A gives 3, then 10.
  bool ReadIndexes() {
    QxTiffBuildPalette();
    if (bits_ != 4)
      return ReadRows([](std::span<const uint8_t> source, uint8_t* row) { std::ranges::copy(source, row); });
    return ReadRows([this](std::span<const uint8_t> source, uint8_t* row) {
      for (size_t x = 0; x < width_; ++x)
        row[x] = x % 2 ? source[x / 2] & 0x0F : source[x / 2] >> 4;
    });
  }

  // Keeps the gray and drops one extra sample of unspecified kind. No palette is built on this
  // path, so white-is-zero is undone in the samples: 0 becomes 255.
  bool ReadGrayWithExtra() {
    if (samples_ != 2 || bits_ != 8 || extra_samples_ != std::vector<uint16_t>{EXTRASAMPLE_UNSPECIFIED})
      return false;
    return ReadRows([this](std::span<const uint8_t> source, uint8_t* row) {
      for (size_t x = 0; x < width_; ++x)
        row[x] = photometric_ == PHOTOMETRIC_MINISWHITE ? 0xFF - source[x * 2] : source[x * 2];
    });
  }

  // Swaps red and blue. QxTiffCanReadRows has already required three 8-bit samples, so the row
  // length is a multiple of 3.
  bool ReadRgb() {
    return ReadRows([](std::span<const uint8_t> source, uint8_t* row) {
      for (size_t i = 0; i < source.size(); i += 3)
        std::reverse_copy(&source[i], &source[i] + 3, row + i);
    });
  }

  // Separate planes are interleaved in one pass each: sample i of plane 2 goes to byte i * 4 + 2.
  // With a single plane the same formula is a plain copy.
  bool ReadCmyk() {
    const size_t planes = has_planes_ ? kInks : 1;
    for (uint16_t plane = 0; plane < planes; ++plane) {
      const auto spread = [=](std::span<const uint8_t> source, uint8_t* row) {
        for (size_t i = 0; i < source.size(); ++i)
          row[i * planes + plane] = source[i];
      };
      if (!ReadRows(spread, plane))
        return false;
    }
    return true;
  }

  // The inks are cloned first because Create gives the bitmap a new format and buffer. Without a
  // profile, or when no transform can be made from it, the pixels take the built-in conversion.
  bool ConvertCmyk() {
    uint32_t size = 0;
    const uint8_t* profile = nullptr;
    CCodec_IccModule icc;
    const IccTransformPtr transform = TIFFGetField(handle_, TIFFTAG_ICCPROFILE, &size, &profile)
                                          ? icc.CreateTransformToSRGB({profile, size}, kInks, 1, 0, 0)
                                          : nullptr;
    const std::unique_ptr<CQX_DIBitmap> inks = bitmap_.Clone();
    if (!inks || !bitmap_.Create(inks->GetWidth(), inks->GetHeight(), QxFormatRgb32))
      return false;
    for (int y = 0; y < bitmap_.GetHeight(); ++y)
      QxTiffCmykToRgb(icc, transform.get(), inks->GetScanline(y), bitmap_.GetWritableScanline(y), width_);
    return true;
  }

  // Changes the tag on the open handle along with our copy of it. The list must not be empty.
  void DeclareFirstExtraSample(uint16_t kind) {
    extra_samples_.front() = kind;
    TIFFSetField(handle_, TIFFTAG_EXTRASAMPLES, static_cast<int>(extra_samples_.size()), extra_samples_.data());
  }

  // With red first in each pixel.
  bool FillBitmap() {
    // Asking for the orientation that the frame already has keeps libtiff from flipping the rows.
    return TIFFReadRGBAImageOriented(
        handle_, bitmap_.GetWidth(), bitmap_.GetHeight(), reinterpret_cast<uint32_t*>(bitmap_.GetBuffer()),
        context_.Field<uint16_t>(TIFFTAG_ORIENTATION).value_or(ORIENTATION_TOPLEFT), /*stop=*/1);
  }

  // libtiff 4.5 refuses an uncompressed tile unless its read buffer has exactly the tile's size, yet rounds a buffer of
  // its own up to whole kilobytes. So it is lent one.
  bool FillBitmapFromPlainTiles() {
    // An uncompressed tile cannot be larger than the file that holds it, so this check also bounds
    // the allocation.
    const tmsize_t size = TIFFTileSize(handle_);
    HeapBytes buffer;
    if (size <= 0 || std::cmp_greater(size, context_.FileSize()) || !buffer.Allocate(size))
      return false;
    const bool ok = TIFFReadBufferSetup(handle_, buffer.data(), size) && FillBitmap();
    // Takes the lent buffer away from libtiff before it is freed on return. This must happen after
    // a failed read too, so the result is kept in `ok` meanwhile.
    return TIFFReadBufferSetup(handle_, nullptr, 1) && ok;
  }

  // libtiff multiplies the colours by an alpha that is not associated yet, which our bitmaps do not want.
  bool ReadRgba() {
    // libtiff fills the pixels as one block without gaps between rows, so the pitch must be
    // exactly four bytes per pixel.
    if (bitmap_.IsCmyk() || bitmap_.GetPitch() != width_ * 4)
      return false;
    if (CanReadIndexedPixels())
      return ReadIndexedPixels();
    const uint16_t alpha = extra_samples_.empty() ? EXTRASAMPLE_UNSPECIFIED : extra_samples_.front();
    // Declared as associated, the alpha makes libtiff leave the colours alone. The true kind is
    // put back below before the result is checked, so a failure does not leave the handle altered.
    if (alpha == EXTRASAMPLE_UNASSALPHA)
      DeclareFirstExtraSample(EXTRASAMPLE_ASSOCALPHA);
    const bool has_plain_tiles =
        TIFFIsTiled(handle_) && context_.Field<uint16_t>(TIFFTAG_COMPRESSION) == COMPRESSION_NONE;
    const bool ok = has_plain_tiles ? FillBitmapFromPlainTiles() : FillBitmap();
    if (alpha == EXTRASAMPLE_UNASSALPHA)
      DeclareFirstExtraSample(alpha);
    if (!ok)
      return false;
    uint8_t* pixel = bitmap_.GetBuffer();
    for (size_t left = width_ * bitmap_.GetHeight(); left > 0; --left, pixel += 4) {
      std::swap(pixel[0], pixel[2]);
      // Divides an associated alpha out again: colour 50 at alpha 100 gives (50 * 255 + 50) / 100
      // = 128. A colour greater than its alpha is capped at 255, and alpha 0 is skipped, as it
      // would divide by zero.
      for (int i = 0; alpha == EXTRASAMPLE_ASSOCALPHA && pixel[3] != 0 && i < 3; ++i)
        pixel[i] = static_cast<uint8_t>(std::min((pixel[i] * 0xFF + pixel[3] / 2) / pixel[3], 0xFF));
    }
    return true;
  }

  const CCodec_TiffContext& context_;
  TIFF* const handle_;
  CQX_DIBitmap& bitmap_;
  const size_t width_;
  const uint16_t samples_;
  const uint16_t bits_;
  const std::optional<uint16_t> photometric_;
  const bool has_planes_;
  std::vector<uint16_t> extra_samples_;
};

}  // namespace

void ReadAttribute(const CCodec_TiffContext& context, CQX_DIBAttribute& attribute) {
  const uint16_t compression = context.Field<uint16_t>(TIFFTAG_COMPRESSION).value_or(COMPRESSION_NONE);
  attribute.tiff_compression = compression;
  if (compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4) {
    const uint32_t tag = compression == COMPRESSION_CCITTFAX3 ? TIFFTAG_T4OPTIONS : TIFFTAG_T6OPTIONS;
    attribute.ccitt_options = context.Field<uint32_t>(tag).value_or(0);
  }
  if (compression == COMPRESSION_JPEG)
    attribute.jpeg_quality = context.Field<int>(TIFFTAG_JPEGQUALITY).value_or(attribute.jpeg_quality);
  attribute.fill_order = context.Field<uint16_t>(TIFFTAG_FILLORDER).value_or(FILLORDER_MSB2LSB);
  // TIFF numbers its units from 1, one above ours: inch is 2 there and 1 here. SetResolution in
  // the writer adds the 1 back.
  attribute.density_unit =
      static_cast<DensityUnit>(context.Field<uint16_t>(TIFFTAG_RESOLUTIONUNIT).value_or(RESUNIT_INCH) - 1);

  // Cleared before the densities are read, because ReadDensity already adds tags.
  attribute.exif.Clear();
  attribute.x_density = ReadDensity(context, TIFFTAG_XRESOLUTION, attribute.exif);
  attribute.y_density = ReadDensity(context, TIFFTAG_YRESOLUTION, attribute.exif);
  if (const std::optional<uint16_t> orientation = context.Field<uint16_t>(TIFFTAG_ORIENTATION))
    attribute.exif.SetTag(TIFFTAG_ORIENTATION, *orientation);
  for (const uint16_t tag : {TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE, TIFFTAG_MODEL}) {
    if (const char* text = context.Field<const char*>(tag).value_or(nullptr))
      attribute.exif.SetTag(tag, CQX_ByteString(text));
  }
}

bool ReadPixels(const CCodec_TiffContext& context, CQX_DIBitmap& bitmap) {
  // Thumbnails and masks are not pictures of their own.
  const uint32_t kind = context.Field<uint32_t>(TIFFTAG_SUBFILETYPE).value_or(0);
  // A frame marked as a page passes even if other bits are set. A missing width or height tag
  // compares unequal, so such a frame is refused.
  return (kind == 0 || (kind & FILETYPE_PAGE)) && bitmap.GetBuffer() &&
         context.Field<uint32_t>(TIFFTAG_IMAGEWIDTH) == static_cast<uint32_t>(bitmap.GetWidth()) &&
         context.Field<uint32_t>(TIFFTAG_IMAGELENGTH) == static_cast<uint32_t>(bitmap.GetHeight()) &&
         PixelReader(context, bitmap).Read();
}

}  // namespace tiff_frame
