/*
 * Reads binary Netpbm data into 8-bit pictures, writes and compares them, and collects pictures
 * and glyph positions from external tools. ParsePictures calls ReadPicture until the text ends;
 * that reads the header, sizes the sample buffer and then fills it from packed bits or scaled
 * samples. The render functions hand a tool's standard output to ParsePictures, so a tool that
 * prints nothing yields no pictures, while output that is not Netpbm throws.
 */
#include "tests/support/picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "tests/support/tool.h"

namespace test {
namespace {

// A word that starts with "#" opens a comment, so the rest of its line is read into the same
// string and dropped.
std::string NextWord(std::istream& in) {
  std::string word;
  while (in >> word && word.starts_with('#'))
    std::getline(in, word);
  if (!in)
    throw std::runtime_error("a picture's header is cut short");
  return word;
}

int NextNumber(std::istream& in) {
  return std::stoi(NextWord(in));
}

// Both return the highest value of a sample.
int ReadPamHeader(std::istream& in, Picture& picture) {
  int highest = 0;
  // Keys may come in any order. An unknown key is passed over, and its value is then taken for a
  // key and passed over as well: "TUPLTYPE RGB" takes two rounds.
  for (std::string key = NextWord(in); key != "ENDHDR"; key = NextWord(in)) {
    if (key == "WIDTH")
      picture.width = NextNumber(in);
    else if (key == "HEIGHT")
      picture.height = NextNumber(in);
    else if (key == "DEPTH")
      picture.channels = NextNumber(in);
    else if (key == "MAXVAL")
      highest = NextNumber(in);
  }
  return highest;
}

int ReadPnmHeader(std::istream& in, const std::string& magic, Picture& picture) {
  if (magic != "P4" && magic != "P5" && magic != "P6")
    throw std::runtime_error("not a binary Netpbm picture");
  picture.width = NextNumber(in);
  picture.height = NextNumber(in);
  picture.channels = magic == "P6" ? 3 : 1;
  // P4 has no field for the highest value; reading one would consume sample bytes.
  return magic == "P4" ? 1 : NextNumber(in);
}

void ReadPackedBits(std::istream& in, Picture& picture) {
  // Rows are padded to whole bytes: a width of 10 takes (10 + 7) / 8 = 2 bytes.
  std::string row((picture.width + 7) / 8, '\0');
  for (int y = 0; y < picture.height && in.read(row.data(), std::ssize(row)); ++y) {
    // The highest bit is the leftmost pixel, and a set bit is black. For x = 9 the test is row[1]
    // & 0x40.
    for (int x = 0; x < picture.width; ++x)
      *picture.At(x, y) = row[x / 8] & (0x80 >> (x % 8)) ? 0 : 255;
  }
}

void ReadSamples(std::istream& in, int highest, Picture& picture) {
  if (highest == 255) {
    in.read(reinterpret_cast<char*>(picture.samples.data()), std::ssize(picture.samples));
    return;
  }
  for (uint8_t& sample : picture.samples) {
    int value = in.get();
    // Above 255 a sample has two bytes, the high one first.
    if (highest > 255)
      value = value * 256 + in.get();
    // Adding half of the divisor rounds to the nearest value: 512 of 1023 gives (130560 + 511) /
    // 1023 = 128, where plain division would give 127.
    sample = static_cast<uint8_t>((value * 255 + highest / 2) / highest);
  }
}

Picture ReadPicture(std::istream& in) {
  Picture picture;
  const std::string magic = NextWord(in);
  const int highest = magic == "P7" ? ReadPamHeader(in, picture) : ReadPnmHeader(in, magic, picture);
  // Exactly one white-space character ends the header. Skipping more could swallow samples that
  // happen to have the value of a space or newline.
  in.ignore();
  picture.samples.resize(static_cast<size_t>(picture.width) * picture.height * picture.channels);
  if (magic == "P4")
    ReadPackedBits(in, picture);
  else
    ReadSamples(in, highest, picture);
  // The sample readers do not report a short read themselves; it shows here in the state of the
  // stream.
  if (!in)
    throw std::runtime_error("a picture's samples are cut short");
  return picture;
}

}  // namespace

std::vector<Picture> ParsePictures(std::string_view netpbm) {
  std::istringstream in{std::string(netpbm)};
  std::vector<Picture> pictures;
  // Skipping white space first keeps a trailing newline from being taken for the start of another
  // picture.
  while (!(in >> std::ws).eof())
    pictures.push_back(ReadPicture(in));
  return pictures;
}

// Parses the whole text and keeps the first picture; at() throws when there is none.
Picture ParsePicture(std::string_view netpbm) {
  return ParsePictures(netpbm).at(0);
}

std::string ToPam(const Picture& picture) {
  constexpr const char* kTupleTypes[] = {"GRAYSCALE", "GRAYSCALE_ALPHA", "RGB", "RGB_ALPHA"};
  std::ostringstream out;
  // The channel count picks the tuple type, so it must be from 1 to 4.
  out << "P7\nWIDTH " << picture.width << "\nHEIGHT " << picture.height << "\nDEPTH " << picture.channels
      << "\nMAXVAL 255\nTUPLTYPE " << kTupleTypes[picture.channels - 1] << "\nENDHDR\n";
  out.write(reinterpret_cast<const char*>(picture.samples.data()), std::ssize(picture.samples));
  return out.str();
}

// A renderer may complain about a damaged file and still draw it, so its exit code is not asked for.
std::vector<Picture> RenderWithMutool(const std::string& pdf_path, int dpi) {
  return ParsePictures(
      RunTool({"mutool", "draw", "-q", "-F", "ppm", "-r", std::to_string(dpi), "-o", "-", pdf_path}).out);
}

std::vector<Picture> RenderWithPoppler(const std::string& pdf_path, int dpi) {
  return ParsePictures(RunTool({"pdftoppm", "-q", "-r", std::to_string(dpi), pdf_path}).out);
}

std::vector<Picture> RenderSharpWithMutool(const std::string& pdf_path, int dpi) {
  return ParsePictures(
      RunTool({"mutool", "draw", "-q", "-A", "0", "-F", "ppm", "-r", std::to_string(dpi), "-o", "-", pdf_path}).out);
}

std::vector<Picture> RenderSharpWithPoppler(const std::string& pdf_path, int dpi) {
  return ParsePictures(
      RunTool({"pdftoppm", "-q", "-aa", "no", "-aaVector", "no", "-r", std::to_string(dpi), pdf_path}).out);
}

std::vector<TracedGlyph> TraceGlyphs(const std::string& pdf_path) {
  std::vector<TracedGlyph> glyphs;
  std::istringstream lines(RunTool({"mutool", "trace", pdf_path}).out);
  int page = 0;
  for (std::string line; std::getline(lines, line);) {
    // The page number stays in force for the glyph lines that follow, until the next page line.
    if (const size_t at = line.find("<page number=\""); at != line.npos)
      page = std::atoi(&line[at + std::strlen("<page number=\"")]);
    const size_t start = line.find("<g "), glyph = line.find("glyph=");
    char name[64];
    TracedGlyph traced;
    // A glyph counts only when all four fields are read, in this order. The limit of 63 leaves
    // room in name for the terminating null.
    if (start != line.npos && glyph != line.npos &&
        std::sscanf(&line[glyph], R"(glyph="%63[^"]" x="%lf" y="%lf" adv="%lf")", name, &traced.x, &traced.y,
                    &traced.advance) == 4) {
      traced.page = page;
      traced.name = name;
      traced.report = line.substr(start);
      glyphs.push_back(std::move(traced));
    }
  }
  return glyphs;
}

size_t CountDifferentPixels(const Picture& a, const Picture& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels)
    throw std::runtime_error("the pictures differ in shape");
  const auto is_close = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
  size_t count = 0;
  // Steps by whole pixels, so a pixel with several differing channels counts once. With a
  // tolerance of 2, (10, 20, 30) against (10, 25, 36) adds 1.
  for (size_t i = 0; i < a.samples.size(); i += a.channels)
    count += !std::equal(a.samples.data() + i, a.samples.data() + i + a.channels, b.samples.data() + i, is_close);
  return count;
}

}  // namespace test
