/*
 * Builds bitmaps for tests and reads them back in forms that can be compared. ColorAt and AlphaAt
 * reduce a pixel of any format to a packed color and an alpha, and ToPicture joins these into
 * samples that ImageMagick can send through an external tool for a reference result. BytesOf keeps
 * the stored values instead, so it suits exact comparison within one format. A path parser, a row
 * source and an engine scope complete the set.
 */
#include "tests/graphics/test_bitmaps.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "color/cmyk.h"
#include "graphics/graphics_engine.h"
#include "tests/support/tool.h"

namespace test {

std::unique_ptr<CQX_DIBitmap> RandomBitmap(int width, int height, QxPixelFormat format, unsigned seed,
                                           bool with_palette) {
  std::mt19937 random(seed);
  auto bitmap = CQX_DIBitmap::Make(width, height, format);
  for (CQX_DIBitmap* plane : {bitmap.get(), bitmap->GetAlphaMask()}) {
    // Without an alpha plane the loop ends at once. The count takes in row padding, so the values
    // drawn for a seed also depend on the pitch.
    for (size_t i = 0; plane && i < size_t{plane->GetPitch()} * height; ++i)
      plane->GetBuffer()[i] = static_cast<uint8_t>(random() % 2 ? random() : random() % 2 * 255);
  }
  // RGB entries are forced opaque. In a CMYK entry the top byte is cyan, so it stays random.
  for (int i = 0; with_palette && !bitmap->IsMask() && i < 256; ++i)
    bitmap->SetPaletteEntry(i, static_cast<uint32_t>(random()) | (bitmap->IsCmyk() ? 0 : kOpaqueBlack));
  return bitmap;
}

std::unique_ptr<CQX_DIBitmap> RowBitmap(QxPixelFormat format, std::initializer_list<uint8_t> bytes) {
  // The byte count sets the width: six bytes at 24 bits per pixel give 6 * 8 / 24 = 2 pixels.
  auto bitmap = CQX_DIBitmap::Make(static_cast<int>(bytes.size()) * 8 / BitsPerPixel(format), 1, format);
  std::copy(bytes.begin(), bytes.end(), bitmap->GetBuffer());
  return bitmap;
}

std::vector<uint8_t> BytesOf(const CQX_DIBSource& bitmap) {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t* row = bitmap.GetScanline(y);
    for (int x = 0; bitmap.GetBpp() == 1 && x < bitmap.GetWidth(); ++x)
      bytes.push_back(GetRowBit(row, x));
    bytes.insert(bytes.end(), row, row + bitmap.GetWidth() * BytesPerPixel(bitmap.GetFormat()));
  }
  if (bitmap.GetAlphaMask()) {
    const std::vector<uint8_t> alpha = BytesOf(*bitmap.GetAlphaMask());
    bytes.insert(bytes.end(), alpha.begin(), alpha.end());
  }
  return bytes;
}

uint32_t ColorAt(const CQX_DIBSource& bitmap, int x, int y) {
  const uint8_t* p = bitmap.GetPixel(x, y);
  // Here the pixel is a palette index. With 1 bit per pixel, p is the byte that holds it, so x =
  // 10 takes bit 10 % 8 = 2.
  if (bitmap.GetBpp() <= 8)
    return bitmap.GetPaletteArgb(bitmap.GetBpp() == 1 ? GetRowBit(p, x % 8) : *p);
  return bitmap.IsCmyk() ? MakeArgb(p[0], p[1], p[2], p[3]) : MakeArgb(kOpaque, p[2], p[1], p[0]);
}

uint8_t AlphaAt(const CQX_DIBSource& bitmap, int x, int y) {
  if (bitmap.GetFormat() == QxFormatArgb)
    return bitmap.GetPixel(x, y)[3];
  return bitmap.GetAlphaMask() ? *bitmap.GetAlpha(x, y) : kOpaque;
}

Picture ToPicture(const CQX_DIBSource& bitmap, int channels) {
  Picture picture{bitmap.GetWidth(), bitmap.GetHeight(), channels, {}};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // For CMYK, a, r, g and b hold cyan, magenta, yellow and black until the conversion
      // overwrites the last three.
      ArgbComponents c = QxSplitArgb(ColorAt(bitmap, x, y));
      if (bitmap.IsCmyk())
        QxCmykToRgb(c.a, c.r, c.g, c.b, c.r, c.g, c.b);
      picture.samples.insert(picture.samples.end(), {c.r, c.g, c.b});
      if (channels == 4)
        picture.samples.push_back(AlphaAt(bitmap, x, y));
    }
  }
  return picture;
}

Picture ImageMagick(const Picture& picture, const std::string& options) {
  // The first pam:- is standard input and the last standard output, so the options act on an image
  // already read.
  std::vector<std::string> command{"convert", "pam:-"};
  std::istringstream words(options);
  for (std::string word; words >> word;)
    command.push_back(word);
  command.insert(command.end(), {"-depth", "8", "pam:-"});
  return ParsePicture(ToolOutput(command, ToPam(picture)));
}

CQX_Path ParsePath(const std::string& operators) {
  CQX_Path path;
  std::vector<float> n;
  std::istringstream words(operators);
  // Numbers collect in n until an operator uses and clears them. "10 20 30 40 re" adds the
  // rectangle from (10, 20) to (40, 60), and c adds three Bezier points from six numbers. An h
  // needs an earlier point, and std::stof throws on a word that is neither operator nor number.
  for (std::string word; words >> word;) {
    if (word == "h") {
      path.GetPoints().back().flags |= kPathClose;
    } else if (word == "re") {
      EXPECT_TRUE(path.AppendRect(n[0], n[1], n[0] + n[2], n[1] + n[3]));
    } else if (word == "m" || word == "l" || word == "c") {
      for (size_t i = 0; i < n.size(); i += 2)
        EXPECT_TRUE(path.AppendPoint(n[i], n[i + 1],
                                     word == "m"   ? kPathMoveTo
                                     : word == "l" ? kPathLineTo
                                                   : kPathBezierTo));
    } else {
      n.push_back(std::stof(word));
      continue;
    }
    n.clear();
  }
  return path;
}

DecodingSource::DecodingSource(const CQX_DIBitmap& pixels, int rows_available)
    : pixels_(pixels), rows_available_(rows_available), row_(RowBytes(pixels.GetFormat(), pixels.GetWidth())) {
  SetLayout(pixels.GetWidth(), pixels.GetHeight(), pixels.GetFormat(), pixels.GetPitch());
  SetPalette(pixels.GetPalette());
}

// Each call overwrites the same buffer, so a row lasts only until the next call.
const uint8_t* DecodingSource::GetScanlineImpl(int line) const {
  std::copy_n(pixels_.GetScanline(line), row_.size(), row_.begin());
  return line < rows_available_ ? row_.data() : nullptr;
}

ScopedEngine::ScopedEngine() : swap_(icc_.CreateTransformToSRGB(*icc_.GetSRGBProfileBytes(), 3, 1, 0, 0)) {
  CQX_GraphicsEngine::Create();
  CQX_GraphicsEngine::Get()->SetCodecModule(this);
}

ScopedEngine::~ScopedEngine() {
  // The engine holds this object as its codec module, so it has to end here, before icc_ is
  // destroyed.
  CQX_GraphicsEngine::Destroy();
}

}  // namespace test
