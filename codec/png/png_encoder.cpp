/*
 * Writes a bitmap as a PNG, handing the bytes to a sink as libpng produces them. Encode settles
 * the colour type and refuses what cannot be written, then a short-lived Encoder does the work in
 * one write session. Its Run sends the header and metadata first, then the rows pass by pass, then
 * the end of the file, and stops at the first step that fails.
 */
#include "codec/png/png_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "codec/dib_attribute.h"
#include "codec/png/session.h"
#include "color/cmyk.h"
#include "graphics/bitmap/dib_source.h"

namespace png {
namespace {

// The filter options are used as libpng's own mask bits, so the two sets must agree.
static_assert(PngEncodeOptions::kFilterNone == PNG_FILTER_NONE && PngEncodeOptions::kFilterPaeth == PNG_FILTER_PAETH);

constexpr int kMaxHeight = 0x1FFFFFFF;

std::optional<int> ColorTypeOf(const CQX_DIBSource& bitmap) {
  const QxPixelFormat format = bitmap.GetFormat();
  if (format == QxFormatArgb)
    return PNG_COLOR_TYPE_RGB_ALPHA;
  if (format == QxFormatRgb || format == QxFormatRgb32)
    return PNG_COLOR_TYPE_RGB;
  if (bitmap.GetBpp() != 1 && bitmap.GetBpp() != 8)
    return std::nullopt;
  // A mask or QxFormat8bppGray is written as gray even if it has a palette.
  const bool indexed = bitmap.HasPalette() && !bitmap.IsMask() && format != QxFormat8bppGray;
  return indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY;
}

std::vector<png_color> BuildPalette(const CQX_DIBSource& bitmap) {
  std::vector<png_color> palette;
  for (const uint32_t entry : bitmap.GetPalette()) {
    // Entry 0x00FF8000 gives red 255, green 128 and blue 0. For CMYK all four bytes are inks, and
    // the colour is overwritten below.
    const auto byte = [entry](int index) { return static_cast<uint8_t>(entry >> 8 * index); };
    png_color& color = palette.emplace_back(png_color{byte(2), byte(1), byte(0)});
    if (bitmap.IsCmyk())
      QxCmykToRgb(byte(3), byte(2), byte(1), byte(0), color.red, color.green, color.blue);
  }
  return palette;
}

png_uint_32 PixelsPerMetre(int32_t density, DensityUnit unit) {
  // Indexed by DensityUnit.
  constexpr std::array<double, 4> kUnitsPerMetre = {0, 39.37, 100, 1};
  const size_t index = static_cast<size_t>(unit);
  // 96 with the factor 39.37 gives 3779.52, rounded to 3780. An unknown unit or a negative density
  // gives 0, and large results stop at PNG_UINT_31_MAX.
  const double pixels = index < kUnitsPerMetre.size() ? std::round(density * kUnitsPerMetre[index]) : 0;
  return static_cast<png_uint_32>(std::clamp<double>(pixels, 0, PNG_UINT_31_MAX));
}

class Encoder {
 public:
  Encoder(const CQX_DIBSource& bitmap, int color_type, const PngEncodeOptions& options, const ByteSink& sink,
          PngErrorText& error_text)
      : bitmap_(bitmap),
        color_type_(color_type),
        options_(options),
        sink_(sink),
        error_text_(error_text),
        session_(Session::Direction::Write, error_text),
        png_(session_.Png()),
        info_(session_.Info()),
        palette_(BuildPalette(bitmap)),
        time_(options.attribute ? options.attribute->TimeText() : "") {}

  bool Run(std::span<const uint8_t> icc_profile) {
    // Every possible index needs an entry: 2 entries for 1 bit, 256 for 8 bits.
    if (color_type_ == PNG_COLOR_TYPE_PALETTE && palette_.size() != size_t{1} << bitmap_.GetBpp())
      return Fail(error_text_, "Source DIB Palette Error");
    int pass_count = 0;
    const bool started = session_.Run([&] {
      // The flush callback is empty rather than null, because for null libpng would use its own,
      // which takes the pointer for a FILE.
      png_set_write_fn(png_, this, Write, [](png_struct*) {});
      SetHeader();
      if (!icc_profile.empty())
        SetProfile(icc_profile);
      if (options_.attribute)
        SetAttribute(*options_.attribute);
      png_write_info(png_, info_);
      // Comes after png_write_info, because writing the header resets the channel count that
      // png_set_filler changes.
      pass_count = SetRowLayout();
    });
    return started && WriteRows(pass_count) && session_.Run([this] { png_write_end(png_, info_); });
  }

 private:
  static void Write(png_struct* png, png_byte* data, size_t size) {
    // png_error jumps back to session_.Run, so the first block the sink refuses ends the encoding.
    if (!static_cast<Encoder*>(png_get_io_ptr(png))->sink_({data, size}))
      png_error(png, "Write Error, Not Enough Buffer");
  }

  void SetHeader() {
    png_set_IHDR(png_, info_, bitmap_.GetWidth(), bitmap_.GetHeight(), std::min(bitmap_.GetBpp(), 8), color_type_,
                 options_.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (color_type_ == PNG_COLOR_TYPE_PALETTE)
      png_set_PLTE(png_, info_, palette_.data(), static_cast<int>(palette_.size()));
    // The gray value must fit the bit depth, so white is 1 in a 1-bit image.
    const png_uint_16 white = bitmap_.GetBpp() == 1 ? 1 : 255;
    const png_color_16 background = {.index = 0, .red = 255, .green = 255, .blue = 255, .gray = white};
    png_set_bKGD(png_, info_, &background);
  }

  void SetProfile(std::span<const uint8_t> profile) {
    // Must precede png_set_iCCP, which is where the profile is checked.
    png_set_option(png_, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    png_set_iCCP(png_, info_, "Embedded Profile", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                 static_cast<png_uint_32>(profile.size()));
  }

  void SetAttribute(const CQX_DIBAttribute& attribute) {
    const DensityUnit unit = attribute.density_unit;
    png_set_pHYs(png_, info_, PixelsPerMetre(attribute.x_density, unit), PixelsPerMetre(attribute.y_density, unit),
                 unit == DensityUnit::None ? PNG_RESOLUTION_UNKNOWN : PNG_RESOLUTION_METER);
    AddText("Time", time_.c_str());
    AddText("Author", attribute.author.c_str());
  }

  void AddText(const char* key, const char* value) {
    // libpng copies the key and the value, so a local record is enough.
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>(key);
    text.text = const_cast<char*>(value);
    png_set_text(png_, info_, &text, 1);
  }

  // Returns the count of passes.
  int SetRowLayout() {
    // Drops the fourth byte of each pixel, since the file's type has only three samples.
    if (bitmap_.GetFormat() == QxFormatRgb32)
      png_set_filler(png_, 0, PNG_FILLER_AFTER);
    png_set_bgr(png_);
    // Up is added when no filter from Up onwards is chosen: 0x10 becomes 0x30, while 0x40 stays. 0
    // keeps libpng's default.
    if (const int filters = options_.filters & PNG_ALL_FILTERS)
      png_set_filter(png_, PNG_FILTER_TYPE_BASE, filters < PNG_FILTER_UP ? filters | PNG_FILTER_UP : filters);
    return png_set_interlace_handling(png_);
  }

  bool WriteRows(int pass_count) {
    // With interlacing, libpng picks the pixels of a pass out of full rows, so every pass goes
    // through the whole bitmap.
    for (int pass = 0; pass < pass_count; ++pass) {
      for (int y = 0; y < bitmap_.GetHeight(); ++y) {
        const uint8_t* row = bitmap_.GetScanline(y);
        if (!row)
          return Fail(error_text_, "Read Error");
        if (!session_.Run([&] { png_write_row(png_, row); }))
          return false;
      }
    }
    return true;
  }

  const CQX_DIBSource& bitmap_;
  const int color_type_;
  const PngEncodeOptions& options_;
  const ByteSink& sink_;
  PngErrorText& error_text_;
  // Must be declared before png_ and info_, which are initialized from it.
  Session session_;
  png_struct* const png_;
  png_info* const info_;
  const std::vector<png_color> palette_;
  // The attribute's own field need not be terminated.
  const std::string time_;
};

}  // namespace

bool Encode(const CQX_DIBSource& bitmap, const PngEncodeOptions& options, std::span<const uint8_t> icc_profile,
            const ByteSink& sink, PngErrorText& error_text) {
  // Both checks come before the Encoder exists, so a bitmap refused here sends nothing to the
  // sink.
  const std::optional<int> color_type = ColorTypeOf(bitmap);
  if (!color_type)
    return Fail(error_text, "Source DIB Format Error");
  if (bitmap.GetHeight() > kMaxHeight)
    return Fail(error_text, "Image Too Large");
  return Encoder(bitmap, *color_type, options, sink, error_text).Run(icc_profile);
}

}  // namespace png
