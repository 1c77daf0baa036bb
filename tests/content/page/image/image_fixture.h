/*
 * Brings decoded bitmaps and pictures made by command-line tools into one form, flat lists of
 * pixels that can be compared. A test puts ImageObject strings into an ImagePage, where they are
 * numbered from 5 and may refer to each other, decodes the image drawn and holds its PixelsOf
 * against a list from elsewhere, such as ExtractWithPoppler's.
 */
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "content/page/image/image_object.h"
#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/packed_color.h"
#include "tests/support/files.h"
#include "tests/support/picture.h"
#include "tests/support/test_page.h"
#include "tests/support/tool.h"

namespace test {

using Pixels = std::vector<uint32_t>;

inline std::string ImageObject(int width, int height, const std::string& entries, std::string_view data) {
  return StreamObject(
      "/Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height) + " " + entries, data);
}

inline std::string Hex(std::string_view digits) {
  return AsText(FromHex(digits));
}

// The size is the seed, so the same size gives the same bytes in each run and a failure can be
// repeated.
inline std::string Noise(size_t size) {
  std::mt19937 random(static_cast<uint32_t>(size));
  std::string bytes(size, 0);
  for (char& byte : bytes)
    byte = static_cast<char>(random());
  return bytes;
}

// A page that draws object 5, the first of `objects`.
class ImagePage : public TestPage {
 public:
  explicit ImagePage(const std::vector<std::string>& objects, std::string_view content = "/I Do")
      : TestPage(content, "/XObject << /I 5 0 R >>", objects) {}

  // Takes the last object on the page, so the content may paint other things before the image.
  VUZE_ImageXObject& Image() { return *At<VUZE_ImageObject>(page.objects().size() - 1).image; }
  DecodedImage Decode() { return Image().DecodeNow().value(); }
};

// Row after row as 0xAARRGGBB; a mask's set bits are white.
inline Pixels PixelsOf(const CQX_DIBSource& source) {
  Pixels pixels;
  for (int y = 0; y < source.GetHeight(); ++y) {
    const uint8_t* row = source.GetScanline(y);
    for (int x = 0; x < source.GetWidth(); ++x) {
      const uint8_t* bytes = row + x * source.GetBpp() / 8;
      const bool has_alpha = source.GetFormat() == QxFormatArgb;
      // Up to 8 bits a pixel the palette gives the colour; above that the bytes lie blue, green,
      // red, and a fourth counts as alpha in Argb alone.
      pixels.push_back(source.GetBpp() <= 8 ? source.GetPaletteArgb(source.GetBpp() == 1 ? GetRowBit(row, x) : *bytes)
                                            : MakeArgb(has_alpha ? bytes[3] : kOpaque, bytes[2], bytes[1], bytes[0]));
    }
  }
  return pixels;
}

inline Pixels PixelsOf(const Picture& picture) {
  Pixels pixels;
  // With a step of 0 gray fills all three colours from one sample; an even channel count ends in
  // alpha.
  const size_t step = picture.channels >= 3 ? 1 : 0;
  for (size_t i = 0; i < picture.samples.size(); i += picture.channels) {
    const uint8_t* at = &picture.samples[i];
    pixels.push_back(MakeArgb(picture.channels % 2 ? kOpaque : at[picture.channels - 1], *at, at[step], at[2 * step]));
  }
  return pixels;
}

// The largest difference in a channel; 256 when the counts differ.
inline int Distance(const Pixels& a, const Pixels& b) {
  // 256 is above the greatest real difference, 255, and keeps the loop from running past a shorter
  // list.
  int distance = a.size() == b.size() ? 0 : 256;
  for (size_t i = 0; distance < 256 && i < a.size(); ++i) {
    for (const int shift : {0, 8, 16, 24})
      distance = std::max(distance, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
  }
  return distance;
}

// What pdfimages makes of the file's images and their masks, in the order of drawing.
inline std::vector<Pixels> ExtractWithPoppler(const std::string& pdf) {
  const ScratchFolder folder;
  // A folder of its own keeps in.pdf out of the listing.
  const ScratchFolder output;
  ToolOutput({"pdfimages", folder.Write("in.pdf", pdf), output.Path("image")});
  std::vector<Pixels> images;
  for (const std::string& name : output.List())
    images.push_back(PixelsOf(ParsePicture(output.Read(name))));
  return images;
}

}  // namespace test
