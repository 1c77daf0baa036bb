#pragma once

#include <string>
#include <vector>

#include "tests/codec/decoding.h"
#include "tests/support/bitmap_picture.h"
#include "tests/support/locations.h"

// ImageMagick as the maker and the judge of image files.
namespace test {

// The last argument names the format, as in "gif:-".
inline std::string MagickFile(const Picture& picture, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"convert", "pam:-"});
  return ToolOutput(arguments, ToPam(picture));
}

// `layout` is such as "bgra" or "cmyk".
inline std::string MagickSamples(const std::string& path, const std::string& layout) {
  return ToolOutput({"convert", path, "-depth", "8", layout + ":-"});
}

// The largest difference between two runs of samples; 256 when their sizes differ.
inline int Distance(const std::string& a, const std::string& b) {
  int distance = a.size() == b.size() ? 0 : 256;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    distance = std::max(distance, std::abs(static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i])));
  return distance;
}

// How far the probe's decoding of a file lies from ImageMagick's.
inline int DistanceFromMagick(const std::string& path) {
  const ScratchFolder folder;
  ToolOutput({ProgramPath("halvane-probe"), "decode", path, folder.Path("ours.pam")});
  return Distance(MagickSamples(folder.Path("ours.pam"), "rgba"), MagickSamples(path + "[0]", "rgba"));
}

// A bitmap of noise, and the samples that ImageMagick must find in a file that holds it.
struct NoiseBitmap {
  NoiseBitmap(int width, int height, QxPixelFormat format, bool with_palette = false)
      : bitmap(CQX_DIBitmap::Make(width, height, format)), layout(format == QxFormatCmyk ? "cmyk" : "bgra") {
    std::minstd_rand random(width);
    std::generate_n(bitmap->GetBuffer(), bitmap->GetPitch() * height, [&] { return random() >> 8; });
    for (int i = 0; with_palette && i < 1 << bitmap->GetBpp(); ++i)
      bitmap->SetPaletteEntry(i, bitmap->GetBpp() == 1 ? 0xFFFFFFFF - i * 0xFFFFFF : 0xFF000000 | random());
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t color = ColorAt(x, y);
        samples.append(reinterpret_cast<const char*>(&color), sizeof color);
      }
    }
  }

  uint32_t ColorAt(int x, int y) const {
    if (bitmap->GetBpp() <= 8)
      return bitmap->GetPaletteArgb(bitmap->GetBpp() == 1 ? GetRowBit(bitmap->GetScanline(y), x)
                                                          : *bitmap->GetPixel(x, y));
    uint32_t color = 0xFF000000;
    QxMemCopy(&color, bitmap->GetPixel(x, y), bitmap->HasAlpha() || bitmap->IsCmyk() ? 4 : 3);
    return color;
  }

  std::unique_ptr<CQX_DIBitmap> bitmap;
  std::string layout;
  std::string samples;
};

inline std::vector<NoiseBitmap> NoiseOfEveryKind() {
  std::vector<NoiseBitmap> all;
  all.emplace_back(1, 1, QxFormatRgb);
  all.emplace_back(12, 12, QxFormatRgb32);
  all.emplace_back(301, 203, QxFormat1bppRgb);
  all.emplace_back(9, 3, QxFormat1bppRgb, true);
  all.emplace_back(70, 2, QxFormat8bppGray);
  all.emplace_back(33, 40, QxFormat8bppRgb, true);
  all.emplace_back(131, 67, QxFormatArgb);
  all.emplace_back(17, 19, QxFormatCmyk);
  return all;
}

}  // namespace test
