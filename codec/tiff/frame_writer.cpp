/*
 * Writes one bitmap as one frame of a TIFF file. QxTiffEncodeFrame sets the tags first, from
 * layout through compression to the colour profile, then sends the rows and closes the frame with
 * its directory. The order matters: libtiff derives some values from tags set earlier, and
 * SetCompression may override what SetLayout chose. The context carries the page count from one
 * frame to the next.
 */
#include "codec/tiff/frame_writer.h"

#include <algorithm>
#include <array>

#include "codec/dib_attribute.h"
#include "color/cmyk.h"
#include "graphics/bitmap/dib_source.h"

namespace {

constexpr float kDefaultDensity = 72;
// A JPEG strip must hold whole blocks; 16 rows fit blocks of 8 even when colour is halved
// vertically.
constexpr uint32_t kJpegRowsPerStrip = 16;

// The fourth byte of QxFormatRgb32 is not written, so it counts as 3 samples. Formats of less than
// a byte per pixel count as 1.
int SamplesPerPixel(const CQX_DIBSource& bitmap) {
  return bitmap.GetFormat() == QxFormatRgb32 ? 3 : std::max(BytesPerPixel(bitmap.GetFormat()), 1);
}

// Red, green, blue.
std::array<uint8_t, 3> PaletteColor(const CQX_DIBSource& bitmap, int index) {
  // Picks a byte counted from the lowest: in 0xFF102030, byte(2) is 0x10, the red. In a CMYK entry
  // the same bytes are the inks, from cyan in byte 3 to black in byte 0.
  const auto byte = [entry = bitmap.GetPaletteArgb(index)](int n) { return static_cast<uint8_t>(entry >> (8 * n)); };
  std::array<uint8_t, 3> color = {byte(2), byte(1), byte(0)};
  if (bitmap.IsCmyk())
    QxCmykToRgb(byte(3), byte(2), byte(1), byte(0), color[0], color[1], color[2]);
  return color;
}

int Photometric(const CQX_DIBSource& bitmap) {
  if (bitmap.GetBpp() == 1) {
    const uint32_t first = bitmap.GetPaletteArgb(0);
    // For 1 bit no colour map is written, so only entry 0 counts: if it is black, zero means
    // black, and with any other colour zero means white. In CMYK, black is a full lowest byte.
    const bool is_black = bitmap.IsCmyk() ? (first & 0xFF) == 0xFF : first == 0 || first == 0xFF000000;
    return !bitmap.HasPalette() || is_black ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE;
  }
  if (bitmap.GetBpp() == 8)
    return bitmap.HasPalette() && bitmap.GetFormat() != QxFormat8bppGray ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_MINISBLACK;
  return bitmap.IsCmyk() ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB;
}

void SetColorMap(TIFF* file, const CQX_DIBSource& bitmap) {
  std::array<std::array<uint16_t, CQX_DIBSource::kMaxPaletteSize>, 3> map;
  for (size_t i = 0; i < CQX_DIBSource::kMaxPaletteSize; ++i) {
    const std::array<uint8_t, 3> color = PaletteColor(bitmap, static_cast<int>(i));
    // In both bytes, so that readers which scale and readers which cut agree.
    for (size_t channel = 0; channel < color.size(); ++channel)
      map[channel][i] = static_cast<uint16_t>(color[channel] * 0x0101);
  }
  // libtiff copies the three tables, so local arrays are enough.
  TIFFSetField(file, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
}

void SetLayout(TIFF* file, const CQX_DIBSource& bitmap) {
  const int photometric = Photometric(bitmap);
  TIFFSetField(file, TIFFTAG_IMAGEWIDTH, bitmap.GetWidth());
  TIFFSetField(file, TIFFTAG_IMAGELENGTH, bitmap.GetHeight());
  TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, SamplesPerPixel(bitmap));
  TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, bitmap.GetBpp() == 1 ? 1 : 8);
  TIFFSetField(file, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(file, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  // libtiff works out the default strip from the bytes in a row, so width, samples and bits must
  // be set before. SetCompression replaces the value for JPEG.
  TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(file, 0));
  constexpr uint16_t kAlphaKind = EXTRASAMPLE_UNASSALPHA;
  if (bitmap.GetFormat() == QxFormatArgb)
    TIFFSetField(file, TIFFTAG_EXTRASAMPLES, 1, &kAlphaKind);
  if (photometric == PHOTOMETRIC_SEPARATED)
    TIFFSetField(file, TIFFTAG_INKSET, INKSET_CMYK);
  // Needs the bits per sample set above, from which libtiff takes the length of the map.
  if (photometric == PHOTOMETRIC_PALETTE)
    SetColorMap(file, bitmap);
}

// A lone frame is marked as an ordinary image, the frames of a larger set as pages numbered from
// 1. The count goes up here, before the rows are written, and once it reaches frame_count further
// frames get neither tag.
void SetPageNumber(CCodec_TiffContext& context) {
  if (context.frame_count == 1) {
    TIFFSetField(context.Handle(), TIFFTAG_SUBFILETYPE, 0);
  } else if (context.frames_written < context.frame_count) {
    TIFFSetField(context.Handle(), TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(context.Handle(), TIFFTAG_PAGENUMBER, ++context.frames_written, context.frame_count);
  }
}

void SetResolution(TIFF* file, DensityUnit unit, double x, double y) {
  // TIFF has no unit per metre, so such values are stored per centimetre: 2835 per metre becomes
  // 28.35, and the unit is lowered to match.
  const double divisor = unit == DensityUnit::PerMetre ? kCentimetresPerMetre : 1;
  TIFFSetField(file, TIFFTAG_RESOLUTIONUNIT, static_cast<int>(std::min(unit, DensityUnit::PerCentimetre)) + 1);
  TIFFSetField(file, TIFFTAG_XRESOLUTION, x / divisor);
  TIFFSetField(file, TIFFTAG_YRESOLUTION, y / divisor);
}

void SetDescription(TIFF* file, const CQX_DIBAttribute& attribute) {
  // Both densities must be known to be used. If one is missing, both come from Exif, with 72 for
  // each value absent there.
  if (attribute.x_density != CQX_DIBAttribute::kUnknownDensity &&
      attribute.y_density != CQX_DIBAttribute::kUnknownDensity) {
    SetResolution(file, attribute.density_unit, attribute.x_density, attribute.y_density);
  } else {
    const std::optional<uint16_t> unit = attribute.exif.GetTag<uint16_t>(ExifReader::kResolutionUnit);
    SetResolution(file, unit ? static_cast<DensityUnit>(*unit) : DensityUnit::PerInch,
                  attribute.exif.GetTag<float>(ExifReader::kXResolution).value_or(kDefaultDensity),
                  attribute.exif.GetTag<float>(ExifReader::kYResolution).value_or(kDefaultDensity));
  }
  if (!attribute.author.empty())
    TIFFSetField(file, TIFFTAG_SOFTWARE, attribute.author.c_str());
  if (!attribute.TimeText().empty())
    TIFFSetField(file, TIFFTAG_DATETIME, CQX_ByteString(attribute.TimeText()).c_str());
}

int ChooseCompression(bool is_bilevel, const CQX_DIBAttribute* attribute) {
  if (!attribute)
    return is_bilevel ? COMPRESSION_PACKBITS : COMPRESSION_LZW;
  const int wanted = attribute->tiff_compression;
  // A requested method is kept only if it suits the depth: fax group 3 for 1 bit, JPEG for the
  // rest. JPEG asked for a 1-bit image therefore turns into fax group 4.
  const bool suits = wanted == COMPRESSION_NONE || wanted == COMPRESSION_LZW || wanted == COMPRESSION_DEFLATE ||
                     wanted == (is_bilevel ? COMPRESSION_CCITTFAX3 : COMPRESSION_JPEG);
  return suits ? wanted : is_bilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW;
}

void SetCompression(TIFF* file, bool is_bilevel, const CQX_DIBAttribute* attribute) {
  const int compression = ChooseCompression(is_bilevel, attribute);
  // Comes first, because libtiff knows the predictor and JPEG tags only once their codec is
  // chosen.
  TIFFSetField(file, TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_LZW || compression == COMPRESSION_DEFLATE)
    TIFFSetField(file, TIFFTAG_PREDICTOR, is_bilevel ? PREDICTOR_NONE : PREDICTOR_HORIZONTAL);
  if (attribute && compression == COMPRESSION_JPEG) {
    TIFFSetField(file, TIFFTAG_JPEGQUALITY, attribute->jpeg_quality);
    TIFFSetField(file, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, kJpegRowsPerStrip);
  }
}

bool WriteRows(TIFF* file, const CQX_DIBSource& bitmap) {
  const size_t width = bitmap.GetWidth(), step = BytesPerPixel(bitmap.GetFormat()), samples = SamplesPerPixel(bitmap);
  // Pixels of 3 or 4 bytes are stored blue first, while TIFF wants red first; CMYK keeps its
  // order.
  const bool is_blue_first = step >= 3 && !bitmap.IsCmyk();
  // A copy in any case: predictors work in place.
  HeapBytes scanline;
  if (!scanline.Allocate(RowBytes(bitmap.GetFormat(), bitmap.GetWidth())))
    return false;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t* row = bitmap.GetScanline(y);
    if (!row)
      return false;
    if (!is_blue_first)
      std::copy_n(row, scanline.size(), scanline.data());
    for (size_t x = 0; is_blue_first && x < width; ++x) {
      // Packs while copying: with 4-byte pixels and 3 samples, pixel 2 goes from byte 8 to byte 6.
      std::copy_n(row + x * step, samples, &scanline[x * samples]);
      std::swap(scanline[x * samples], scanline[x * samples + 2]);
    }
    if (TIFFWriteScanline(file, scanline.data(), y, 0) < 0)
      return false;
  }
  return true;
}

}  // namespace

bool QxTiffEncodeFrame(CCodec_TiffContext& context, const CQX_DIBSource& bitmap, const CQX_DIBAttribute* attribute,
                       std::span<const uint8_t> profile) {
  TIFF* const file = context.Handle();
  // Masks and empty bitmaps are refused before any tag is set or the page count moves.
  if (bitmap.IsMask() || bitmap.GetRect().IsEmpty())
    return false;
  SetLayout(file, bitmap);
  SetPageNumber(context);
  if (attribute)
    SetDescription(file, *attribute);
  SetCompression(file, bitmap.GetBpp() == 1, attribute);
  if (!profile.empty() &&
      !TIFFSetField(file, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(profile.size()), profile.data()))
    return false;
  // The directory is written only after every row has succeeded; it completes the frame and leaves
  // the handle ready for the next.
  return WriteRows(file, bitmap) && TIFFWriteDirectory(file);
}
