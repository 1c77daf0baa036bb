#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// Eight-bit pixels as the checkers write and read them: rows from the top, channels interleaved, no padding.
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<uint8_t> samples;

  const uint8_t* At(int x, int y) const { return &samples[(static_cast<size_t>(y) * width + x) * channels]; }
  uint8_t* At(int x, int y) { return &samples[(static_cast<size_t>(y) * width + x) * channels]; }
  bool operator==(const Picture&) const = default;
};

// Reads one or more binary PBM, PGM, PPM or PAM images that follow one another. Throws on anything else.
std::vector<Picture> ParsePictures(std::string_view netpbm);
Picture ParsePicture(std::string_view netpbm);
// One to four channels: gray, gray with alpha, RGB, RGB with alpha.
std::string ToPam(const Picture& picture);

// Every page of a PDF file in RGB, as an independent renderer draws it.
std::vector<Picture> RenderWithMutool(const std::string& pdf_path, int dpi = 72);
std::vector<Picture> RenderWithPoppler(const std::string& pdf_path, int dpi = 72);
// The same without smoothing: a pixel is painted wholly or not at all, by its centre.
std::vector<Picture> RenderSharpWithMutool(const std::string& pdf_path, int dpi = 72);
std::vector<Picture> RenderSharpWithPoppler(const std::string& pdf_path, int dpi = 72);

// A glyph as mutool places it: its page, from 1, its name, or its number where it has none, its origin in points from
// the page's top left, its advance in units of the font size, and the whole of mutool's report of it.
struct TracedGlyph {
  int page = 0;
  std::string name;
  double x = 0, y = 0;
  double advance = 0;
  std::string report;
};
std::vector<TracedGlyph> TraceGlyphs(const std::string& pdf_path);

// The number of pixels in which a channel differs by more than `tolerance`. Throws when the shapes differ.
size_t CountDifferentPixels(const Picture& a, const Picture& b, int tolerance = 0);

}  // namespace test
