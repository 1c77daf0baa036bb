/*
 * Checks a JPEG module mainly against independent tools: cjpeg makes the files, and djpeg or
 * convert gives the pixels that count as true. The fixture turns pictures, files and decoders into
 * byte strings, so that many checks are string comparisons in which "(failed)" stands for a
 * refusal. The recoding tests paint a box into decoded grey samples, have the original coded again
 * to them, and compare the outcome at full size or also at a half, a quarter and an eighth. The
 * rest feed damaged, foreign or piecemeal input, write through the encoder and read back, or swap
 * in a mock provider.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "codec/dib_attribute.h"
#include "codec/jpeg/block_recoder.h"
#include "codec/jpeg/jpeg_module.h"
#include "core/io/memory_stream.h"
#include "tests/codec/decoding.h"
#include "tests/support/bitmap_picture.h"
#include "tests/support/locations.h"

namespace {

using namespace test;
using namespace std::string_literals;

// The length field counts its own two bytes but not the marker's two: a payload of 100 bytes gives
// 102, written high byte first as 00 66.
std::string Segment(uint8_t marker, const std::string& payload) {
  const size_t length = payload.size() + 2;
  return std::string{'\xFF', char(marker), char(length >> 8), char(length)} + payload;
}

// The search goes on one byte after each match, so matches that overlap are counted too.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class Jpeg : public testing::Test {
 protected:
  // The header says P6, so the picture must hold three samples a pixel even when the file is to be
  // grey; "-grayscale" then makes cjpeg reduce them.
  static std::string Cjpeg(const Picture& picture, std::vector<std::string> command = {}) {
    command.insert(command.begin(), "cjpeg");
    return ToolOutput(command, "P6 " + std::to_string(picture.width) + " " + std::to_string(picture.height) + " 255\n" +
                                   AsText(picture.samples));
  }

  // Only the output is used and the exit code is not looked at, so a file that djpeg merely warns
  // about still gives its pixels.
  static std::string Djpeg(const std::string& file, std::vector<std::string> command = {}) {
    command.insert(command.begin(), "djpeg");
    return AsText(ParsePicture(RunTool(command, file).out).samples);
  }

  // Width, component count and height are asked of the decoder at the time of the call, so a
  // decoder set to scale down is read at its reduced size.
  static std::string Pixels(ICodec_ScanlineDecoder& decoder) {
    return ReadRows(decoder, decoder.GetWidth() * decoder.GetComponentCount(), decoder.GetHeight());
  }

  // The size passed on is that of the fixture's picture, 83 x 61 with three components, so only
  // files made from that picture can be expected to decode.
  std::string Decode(const std::string& file, bool color_transform = true) {
    const auto decoder = jpeg.CreateDecoder(AsBytes(file), picture.width, picture.height, 3, color_transform);
    return decoder ? Pixels(*decoder) : "(failed)";
  }

  std::string Encode(const JpegEncodeOptions& options) {
    return TextOr(jpeg.EncodeToMemory(*ToBitmap(picture), options));
  }

  // Samples of grey rows `width` wide, painted black in rows `top` to `bottom` (not included) and columns `left` to
  // `right` in the bits that `bits_at` gives for the column; `touched` holds those bits.
  struct PaintedBox {
    // `right` is painted while `bottom` is not. Painting clears bits: a sample B7 touched in 0F is
    // wanted as B0, and a sample touched in FF as 00.
    PaintedBox(const std::string& decoded, int width, int top, int bottom, int left, int right,
               const std::function<char(int)>& bits_at)
        : wanted(decoded), touched(decoded.size(), '\0') {
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x <= right; ++x) {
          const size_t at = static_cast<size_t>(y) * width + x;
          touched[at] = bits_at(x);
          wanted[at] = static_cast<char>(wanted[at] & ~touched[at]);
        }
      }
    }

    // `original` coded again to the painted samples, and that decoded, where every bit not touched is as wanted.
    void Recode(const std::string& original, std::string& file, std::string& full, int bits_wide = 0) const {
      // `wanted` and `touched` hold one byte for each grey sample of the whole image, not of the
      // box alone, so both have the size of the decoded data.
      const std::optional<HeapBytes> recoded =
          jpeg::RecodeBlocks(AsBytes(original), AsBytes(wanted), AsBytes(touched), bits_wide);
      // A failed ASSERT leaves only this function, so callers wrap the call in
      // ASSERT_NO_FATAL_FAILURE; otherwise they would go on with `file` and `full` empty or half
      // checked.
      ASSERT_TRUE(recoded);
      file = TextOr(recoded);
      full = Djpeg(file, {"-grayscale"});
      ASSERT_EQ(full.size(), wanted.size());
      // Touched bits are masked out on both sides, so the painted bits may differ from the paint
      // here. Tests that care about the paint itself count it on their own.
      for (size_t at = 0; at < full.size(); ++at)
        ASSERT_EQ(full[at] & ~touched[at], wanted[at] & ~touched[at]) << at;
    }

    std::string wanted, touched;
  };

  CCodec_JpegModule jpeg;
  // Neither side is a multiple of 8 (83 = 10 * 8 + 3, 61 = 7 * 8 + 5), so the blocks at the right
  // and bottom edges are only partly filled.
  const Picture picture = GradientPicture(83, 61, 3);
};

// Blocks coded again give the samples wanted in the bits that are kept, and every other block decodes as before at
// every scale, as a decoder that scales down while it decodes draws it.
TEST_F(Jpeg, RecodedBlocksKeepTheOtherBlocksAtEveryScale) {
  // Both sides are multiples of 8, so every block is whole and divides evenly at each scale
  // tested.
  constexpr int kWidth = 64, kHeight = 48, kBlock = 8;
  const std::string original = Cjpeg(GradientPicture(kWidth, kHeight, 3), {"-grayscale", "-quality", "40"});
  const std::string decoded = Djpeg(original, {"-grayscale"});
  // Whole samples of a band of rows 20 to 27 and columns 20 to 35 painted black, and the low bits of the next.
  const PaintedBox paint(decoded, kWidth, 20, 28, 20, 36, [](int x) { return x < 36 ? '\xFF' : '\x0F'; });
  std::string file, full;
  ASSERT_NO_FATAL_FAILURE(paint.Recode(original, file, full));
  for (const int factor : {2, 4, 8}) {
    SCOPED_TRACE(factor);
    const std::string before = Djpeg(original, {"-grayscale", "-scale", "1/" + std::to_string(factor)});
    const std::string after = Djpeg(file, {"-grayscale", "-scale", "1/" + std::to_string(factor)});
    ASSERT_EQ(before.size(), after.size());
    // A block of 8 samples is `side` samples wide once scaled. At factor 2 the row is 32 long and
    // a block 4: sample 330 is at column 10, row 10, hence in block 2, 2.
    const int side = kBlock / factor, width = kWidth / factor;
    for (size_t at = 0; at < after.size(); ++at) {
      const int block_x = static_cast<int>(at % width) / side, block_y = static_cast<int>(at / width) / side;
      // The box covers block rows 2 to 3 (20 / 8, 27 / 8) and block columns 2 to 4 (20 / 8, 36 /
      // 8). The last column counts although only its low bits are touched.
      const bool is_touched =
          block_y >= 20 / kBlock && block_y <= 27 / kBlock && block_x >= 20 / kBlock && block_x <= 36 / kBlock;
      if (is_touched)
        continue;
      ASSERT_EQ(after[at], before[at]) << at;
    }
  }
}

// Blocks of noisy data, as a stencil's rows of bits hold, are coded again too, though few of their coefficients are to
// spare: each keeps every bit beside the area, and most of those under it come out as the paint.
TEST_F(Jpeg, RecodedBlocksOfNoisyDataKeepEveryOtherBit) {
  constexpr int kWidth = 48, kHeight = 40;
  constexpr int kLeft = 13, kRight = 30, kTop = 11, kBottom = 29;
  Picture noise{kWidth, kHeight, 3, {}};
  uint32_t state = 7;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same noise on each run.
    // The upper half is used because the low bits of such a generator repeat soon. The first state
    // is 3429651764, its upper half 52332, which divides by six, so the first sample is 00.
    state = state * 1103515245 + 12345;
    const uint8_t value = std::array<uint8_t, 6>{0x00, 0xFF, 0x55, 0xAA, 0x0F, 0xF0}[(state >> 16) % 6];
    // Three equal samples make a grey pixel, as the tool's input has to be in colour.
    noise.samples.insert(noise.samples.end(), 3, value);
  }
  const std::string original = Cjpeg(noise, {"-grayscale", "-quality", "90"});
  const std::string decoded = Djpeg(original, {"-grayscale"});
  // Whole samples of a box painted, and the samples on its left and right edges in part.
  const PaintedBox paint(decoded, kWidth, kTop, kBottom, kLeft, kRight, [](int x) {
    // With the highest bit leftmost, 07 is the right end of the left edge's byte and E0 the left
    // end of the right edge's, so the area starts and stops within a byte.
    return x == kLeft ? '\x07' : x == kRight ? '\xE0' : '\xFF';
  });
  std::string file, full;
  ASSERT_NO_FATAL_FAILURE(paint.Recode(original, file, full));
  // Samples touched only in part are left out of the count, which matches the area used in the
  // check below: 16 columns by 18 rows, 288 samples, of which more than 144 must be black.
  int painted = 0;
  for (size_t at = 0; at < full.size(); ++at)
    painted += paint.touched[at] == '\xFF' && full[at] == paint.wanted[at];
  // Most of what lies under the area comes out as the paint.
  EXPECT_GT(painted, (kRight - kLeft - 1) * (kBottom - kTop) / 2);
}

// Of samples read as rows of bits, as a stencil's, a decoder that scales the data down reads those that it gives as the
// rows of the image scaled down: those of them whose pixels hold no touched bit come out as before at every scale, in
// the touched blocks too, where the edges of sharp shapes ring beyond the samples' range (the plain recoding changed
// more than half of them in each case).
TEST_F(Jpeg, RecodedBlocksOfBitsKeepTheSamplesBesideTheAreaAtEveryScale) {
  constexpr int kWidth = 48, kHeight = 40;
  // `right` is included in the box and `bottom` is not, as in PaintedBox. `meets_all` selects the
  // strict check, under which no untouched sample may change.
  struct Case {
    int quality, left, right, top, bottom;
    char left_bits;
    bool meets_all;
  };
  for (const Case& box : {Case{50, 13, 30, 11, 29, '\xFF', false}, Case{75, 20, 27, 3, 36, '\x3F', false},
                          Case{90, 5, 9, 17, 20, '\x01', true}}) {
    SCOPED_TRACE(box.quality);
    // Rectangles of black bits on white, as glyphs are.
    Picture shapes{kWidth, kHeight, 3, std::vector<uint8_t>(kWidth * kHeight * 3, 0xFF)};
    // Seeding with the quality gives each case its own shapes, the same on each run.
    uint32_t state = static_cast<uint32_t>(box.quality);
    for (int shape = 0; shape < 60; ++shape) {
      state = state * 1103515245 + 12345;
      // The shifts leave at most 24 and 12 bits, so the casts to int stay positive and the
      // remainders are valid coordinates.
      const int x = static_cast<int>(state >> 8) % kWidth, y = static_cast<int>(state >> 20) % kHeight;
      // A shape is one sample, or eight bits, wide and one to five rows high, cut off at the
      // bottom of the image.
      for (int row = y; row < std::min(kHeight, y + 1 + static_cast<int>(state % 5)); ++row) {
        for (int k = 0; k < 3; ++k)
          shapes.samples[(row * kWidth + x) * 3 + k] = static_cast<uint8_t>(state >> 12);
      }
    }
    const std::string original = Cjpeg(shapes, {"-grayscale", "-quality", std::to_string(box.quality)});
    const std::string decoded = Djpeg(original, {"-grayscale"});
    const PaintedBox paint(decoded, kWidth, box.top, box.bottom, box.left, box.right,
                           [&](int x) { return x == box.left ? box.left_bits : '\xFF'; });
    std::string file, full;
    // The width in bits, 48 * 8 = 384, has the samples taken as rows of one-bit pixels; the other
    // tests leave it at zero.
    ASSERT_NO_FATAL_FAILURE(paint.Recode(original, file, full, kWidth * 8));
    int all_clear = 0, all_changed = 0;
    for (const int factor : {2, 4, 8}) {
      SCOPED_TRACE(factor);
      const std::string before = Djpeg(original, {"-grayscale", "-scale", "1/" + std::to_string(factor)});
      const std::string after = Djpeg(file, {"-grayscale", "-scale", "1/" + std::to_string(factor)});
      ASSERT_EQ(before.size(), after.size());
      const int width = (kWidth + factor - 1) / factor;
      int clear = 0, changed = 0;
      for (size_t at = 0; at < after.size(); ++at) {
        // The samples that a scaled sample's pixels lie in.
        const int x = static_cast<int>(at % width) * factor, y = static_cast<int>(at / width) * factor;
        // A scaled sample stands for a square of `factor` by `factor` full samples, and one
        // touched bit in any of them excuses it from the comparison. The loops stop at the image's
        // edge.
        bool is_clear = true;
        for (int row = y; row < std::min(y + factor, kHeight); ++row) {
          for (int column = x; column < std::min(x + factor, kWidth); ++column)
            is_clear = is_clear && paint.touched[static_cast<size_t>(row) * kWidth + column] == 0;
        }
        // The square starts at a multiple of `factor`, which divides 8, so it lies within one
        // block and its corner tells which. `bottom - 1` is the last painted row: rows 11 to 28
        // lie in block rows 1 to 3.
        const bool is_in_touched_block =
            y / 8 >= box.top / 8 && y / 8 <= (box.bottom - 1) / 8 && x / 8 >= box.left / 8 && x / 8 <= box.right / 8;
        if (!is_clear)
          continue;
        // Outside the touched blocks nothing may change at any scale. Inside them changes are only
        // counted.
        ASSERT_TRUE(is_in_touched_block || after[at] == before[at]) << at;
        clear += is_in_touched_block;
        changed += is_in_touched_block && after[at] != before[at];
      }
      // The three scales are judged together: with 100 clear samples in all, up to 50 may change
      // in the looser cases.
      all_clear += clear;
      all_changed += changed;
    }
    // Where a block finds no coefficients that keep them, it keeps its own scale alone, as the plain recoding does,
    // which changes most of them; where the area holds whole samples, every block finds some.
    EXPECT_LE(box.meets_all ? all_changed : all_changed * 2, box.meets_all ? 0 : all_clear);
  }
}

TEST_F(Jpeg, CorpusMatchesDjpeg) {
  SKIP_WITHOUT_CORPUS();
  for (const std::string& path : CorpusFiles("images", ".jpg")) {
    // A new folder for each file lets the check for an empty listing prove that a failed decode
    // left no output behind.
    const ScratchFolder folder;
    const ToolResult theirs = RunTool({"djpeg", path});
    const ToolResult ours = RunTool({ProgramPath("halvane-probe"), "decode", path, folder.Path("out.pam")});
    // djpeg ends with 1 on an error and with 2 when it only warned. The probe must end with 1 in
    // the first case and with 0 in the second, where the pixels are compared as well.
    ASSERT_EQ(ours.exit_code, theirs.exit_code == 1) << path;
    if (ours.exit_code == 0)
      EXPECT_TRUE(ParsePicture(folder.Read("out.pam")) == ParsePicture(theirs.out)) << path;
    else
      EXPECT_TRUE(folder.List().empty()) << path;
  }
}

TEST_F(Jpeg, ScalesDownAndKeepsGrayAcrossRewinds) {
  const std::string file = Cjpeg(GradientPicture(401, 300, 3));
  // The factor is the largest of 1, 2, 4 and 8 that the ratio of widths reaches: 401 / 50 is just
  // over 8, 401 / 51 is 7.9 and falls to 4, 401 / 201 is just under 2 and falls to 1. The sign of
  // the width does not count.
  for (const auto& [width, factor] : {std::pair{50, 8}, {-51, 4}, {200, 2}, {201, 1}}) {
    const auto decoder = jpeg.CreateDecoder(AsBytes(file), 401, 300, 3, true);
    ASSERT_TRUE(decoder->RequestGrayOutput());
    decoder->SetOutputSize(width, 1, 401, 300);
    decoder->DropLineCache();
    EXPECT_EQ(decoder->GetDecoderParam(), factor);
    const std::string expected = Djpeg(file, {"-grayscale", "-scale", "1/" + std::to_string(factor)});
    EXPECT_TRUE(Pixels(*decoder) == expected);
    // The second pass starts again from the first row, so gray output and scale must both survive
    // the rewind.
    EXPECT_TRUE(Pixels(*decoder) == expected);
    EXPECT_TRUE(decoder->GetScanline(decoder->GetHeight()).empty());
  }
}

TEST_F(Jpeg, MendsDamageWithoutTouchingTheData) {
  const std::string file = Cjpeg(picture);
  const std::string expected = Djpeg(file);
  std::string open_height = file;
  // Two bytes of start marker, 18 of JFIF segment and two quantization tables of 69 put the frame
  // header at 158. The assertion guards the fixed offset below.
  ASSERT_EQ(open_height.substr(158, 2), "\xFF\xC0");
  // The height follows the marker, the length and the precision byte, at 158 + 2 + 2 + 1 = 163. It
  // now claims 65535 rows, and the decoder has to go by the 61 that it is told.
  open_height.replace(163, 2, "\xFF\xFF");
  // Bytes before the start marker, a missing end marker, and the height that is too large.
  for (const std::string& damaged : {"junk" + file, file.substr(0, file.size() - 2), open_height}) {
    // The decoder reads `copy`, and `damaged` stays aside to show afterwards that mending did not
    // write into the input.
    const std::string copy = damaged;
    const auto decoder = jpeg.CreateDecoder(AsBytes(copy), picture.width, picture.height, 3, true);
    ASSERT_TRUE(decoder);
    EXPECT_TRUE(Pixels(*decoder) == expected);
    EXPECT_TRUE(Pixels(*decoder) == expected);
    EXPECT_TRUE(copy == damaged);
  }
}

TEST_F(Jpeg, RefusesWhatIsNotTheExpectedImage) {
  const std::string file = Cjpeg(picture);
  EXPECT_FALSE(jpeg.CreateDecoder(AsBytes(file), 84, 61, 3, true));
  EXPECT_FALSE(jpeg.CreateDecoder(AsBytes(file), 83, 61, 4, true));
  // The cut at 170 falls within the frame header, which runs from 158 to 177. The last entry has a
  // segment that claims 32767 bytes where two follow.
  for (const std::string& bad : {""s, "\xFF"s, "no image"s, file.substr(0, 170), "\xFF\xD8\xFF\xE5\x7F\xFF.."s}) {
    EXPECT_EQ(Decode(bad), "(failed)");
    EXPECT_FALSE(jpeg.ReadImageInfo(AsBytes(bad)));
  }
}

TEST_F(Jpeg, AdobeMarkerOverridesColorTransform) {
  // With "-rgb" cjpeg stores the samples unconverted and says so in an Adobe marker, which must
  // win over the `true` passed in. Without that marker the argument decides, so `false` leaves the
  // colours unconverted.
  const std::string marked = Cjpeg(picture, {"-rgb"});
  EXPECT_TRUE(Decode(marked, true) == Djpeg(marked));
  const std::string unmarked = Cjpeg(picture);
  EXPECT_FALSE(Decode(unmarked, false) == Djpeg(unmarked));
}

TEST_F(Jpeg, DecodesFromSmallPieces) {
  for (std::string file : {Cjpeg(picture, {"-restart", "1"}), Cjpeg(picture, {"-progressive"})}) {
    // The comment segment takes 104 bytes right after the start marker, so skipping it has to
    // carry on over many pieces of seven.
    file.insert(2, Segment(0xFE, std::string(100, 'c')));
    const auto context = jpeg.Start();
    std::string input, pixels;
    std::vector<uint8_t> row(picture.width * 3);
    JpegImageInfo info;
    bool started = false;
    for (size_t at = 0; at < file.size(); at += 7) {
      // The unread rest is joined with the next piece before `input` is replaced, so nothing the
      // context has not used yet is lost.
      input = AsText(jpeg.GetAvailInput(*context)) + file.substr(at, 7);
      jpeg.Input(*context, AsBytes(input));
      // A width of zero means that the header is still incomplete; once it is filled in,
      // ReadHeader is not called again.
      if (info.width == 0 && jpeg.ReadHeader(*context, info) == JpegHeaderStatus::NeedInput)
        continue;
      // Starting may need more data than has come, so it is tried with each piece until it
      // succeeds. Rows are then drawn until the data runs short.
      started = started || jpeg.StartScanline(*context, 1);
      while (started && jpeg.ReadScanline(*context, row))
        pixels += AsText(row);
    }
    EXPECT_TRUE(pixels == Djpeg(file));
  }
}

TEST_F(Jpeg, EveryCodingHoldsThePixelsThatCjpegWrites) {
  const std::string expected = Djpeg(Cjpeg(picture, {"-quality", "90", "-sample", "1x1"}));
  using enum JpegCoding;
  // The codings arrange the same coefficients differently, so the pixels must be equal and only
  // the number of scans differs. Counting the scan marker works because coded data follows an FF
  // byte with a zero or a restart marker.
  for (const auto& [coding, scans] : {std::pair{Baseline, 1},
                                      {OptimizedBaseline, 1},
                                      {Progressive, 10},
                                      {TwoBands, 7},
                                      {ThreeBands, 10},
                                      {FourBands, 14}}) {
    const std::string file = Encode({.quality = 90, .coding = coding});
    EXPECT_TRUE(Djpeg(file) == expected);
    EXPECT_EQ(Count(file, "\xFF\xDA"), scans);
  }
  // Sampling factors go from 1 to 4. The first call passes only the valid entry and must match
  // cjpeg byte for byte; the second passes the 5 as well and is refused.
  const JpegSampling sampling[] = {{2, 1}, {5, 1}};
  EXPECT_TRUE(Encode({.sampling = {sampling, 1}}) == Cjpeg(picture, {"-sample", "2x1"}));
  EXPECT_EQ(Encode({.sampling = sampling}), "(failed)");

  const ScratchFolder folder;
  ToolOutput({ProgramPath("halvane-probe"), "encode", folder.Write("in.pam", ToPam(picture)), folder.Path("out.jpg")});
  const Picture seen = ParsePicture(ToolOutput({"convert", folder.Path("out.jpg"), "ppm:-"}));
  EXPECT_EQ(CountDifferentPixels(seen, picture, 8), 0u);
}

TEST_F(Jpeg, EncodesEachPixelFormat) {
  const auto first_pixel = [&](const CQX_DIBitmap& bitmap) {
    const std::string file = TextOr(jpeg.EncodeToMemory(bitmap, {.quality = 100}));
    const auto decoder = jpeg.CreateDecoder(AsBytes(file), 1, 1, 1, true);
    return decoder ? ToHex(AsBytes(Pixels(*decoder))) : "(failed)";
  };
  // The pitch is longer than the row.
  std::vector<uint8_t> pixel = FromHex("10 20 30 40");
  pixel.resize(64);
  // Colour bitmaps hold blue first, so 10 20 30 reads back as 302010, and the alpha byte is
  // dropped. CMYK comes back inverted: 255 - 0x10 is EF.
  const std::pair<QxPixelFormat, const char*> cases[] = {{QxFormat8bppGray, "10"},      {QxFormatRgb, "302010"},
                                                         {QxFormatArgb, "302010"},      {QxFormatCmyk, "efdfcfbf"},
                                                         {QxFormat1bppRgb, "(failed)"}, {QxFormat8bppRgb, "302010"}};
  for (const auto& [format, expected] : cases) {
    CQX_DIBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(1, 1, format, {.buffer = pixel.data(), .pitch = 64}));
    // The pixel's byte, 0x10, is an index in this format, so that entry alone decides the colour.
    if (format == QxFormat8bppRgb)
      bitmap.SetPaletteEntry(0x10, 0xFF302010);
    EXPECT_EQ(first_pixel(bitmap), expected) << format;
  }
}

TEST_F(Jpeg, AFailingStreamFailsTheEncoding) {
  const std::string expected = Encode({});
  // Ten bytes cannot hold the file, so a write must fail and the encoder has to report it.
  std::vector<uint8_t> block(10);
  EXPECT_FALSE(jpeg.EncodeToStream(*ToBitmap(picture), *QxCreateMemoryStream(block.data(), block.size())));
  const auto stream = QxCreateMemoryStream(true);
  ASSERT_TRUE(jpeg.EncodeToStream(*ToBitmap(picture), *stream));
  EXPECT_TRUE(AsText({stream->GetFirstBlock(), static_cast<size_t>(stream->GetSize())}) == expected);
}

TEST_F(Jpeg, AttributesAndProfileSurvive) {
  CQX_DIBAttribute written;
  written.x_density = 11811;
  written.y_density = 3937;
  written.density_unit = DensityUnit::PerMetre;
  written.author = std::string(300, 'a').c_str();
  written.SetTimeText("2024:01:02 03:04:05 and more");
  written.exif.SetData(std::vector<uint8_t>(100000));
  // The profile is expected in two segments, although 65519 bytes and a header of 14 make 65533,
  // the most that one can carry.
  const std::string profile = MixedBytes(65519);
  const std::string file = Encode({.icc_profile = AsBytes(profile), .attribute = &written});
  EXPECT_EQ(Count(file, "ICC_PROFILE"), 2);
  EXPECT_EQ(Count(file, "Exif"), 2);

  CQX_DIBAttribute read;
  HeapBytes read_profile;
  const std::optional<JpegImageInfo> info = jpeg.ReadImageInfo(AsBytes(file), &read_profile, &read);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->color_transformed);
  EXPECT_TRUE(AsText(read_profile) == profile);
  // The densities come back per centimetre with the fraction cut: 11811 / 100 gives 118 and 3937 /
  // 100 gives 39. The author is cut to 255 characters and the time to 20.
  EXPECT_EQ(std::tuple(read.x_density, read.y_density, read.density_unit),
            std::tuple(118, 39, DensityUnit::PerCentimetre));
  EXPECT_EQ(read.author.GetLength(), 255);
  EXPECT_EQ(read.TimeText(), "2024:01:02 03:04:05 ");
}

TEST_F(Jpeg, ReadsForeignAndBrokenMarkers) {
  // XResolution 2999/10, YResolution at an offset outside the block, ResolutionUnit inch.
  const std::string exif =
      AsText(FromHex("4d4d002a 00000008 0003 011a0005 00000001 0000002e 011b0005 00000001 fffffffc"
                     "01280003 00000001 00020000 00000bb7 0000000a"));
  // The two bytes after the name say piece 2 of 2. The string literal needs its `s` suffix, or it
  // would end at the zero byte.
  const std::string second_half = Segment(0xE2, "ICC_PROFILE\0\2\2cd"s);
  std::string file = Cjpeg(picture);
  // Offset 20 is just behind the start marker and the JFIF segment.
  file.insert(20, Segment(0xE1, "Exif\0\0"s + exif) + Segment(0xE1, "http://ns.adobe.com/xap/1.0/\0<x/>"s) +
                      Segment(0xE3, "\xFF" + std::string(21, 'a')) + second_half);
  CQX_DIBAttribute read;
  HeapBytes profile;
  ASSERT_TRUE(jpeg.ReadImageInfo(AsBytes(file), &profile, &read));
  // 2999 / 10 is 299.9 and is cut to 299. The vertical value cannot be read, and the density comes
  // out as 1.
  EXPECT_EQ(std::tuple(read.x_density, read.y_density, read.density_unit), std::tuple(299, 1, DensityUnit::PerInch));
  EXPECT_EQ(read.xmp, "<x/>");
  EXPECT_EQ(read.author, "");
  EXPECT_EQ(read.TimeText(), "");
  // With one of its two pieces absent, the profile is left out as a whole.
  EXPECT_TRUE(profile.empty());

  // Piece 1 now stands behind piece 2, so the right result shows that pieces are joined by number
  // and not by position.
  file.insert(file.find(second_half) + second_half.size(), Segment(0xE2, "ICC_PROFILE\0\1\2ab"s));
  ASSERT_TRUE(jpeg.ReadImageInfo(AsBytes(file), &profile));
  EXPECT_EQ(AsText(profile), "abcd");
}

class MockProvider : public ICodec_JpegProvider {
 public:
  using Bytes = std::span<const uint8_t>;
  MOCK_METHOD(JpegContext*, CreateDecoder, (Bytes, int, int, int, bool));
  MOCK_METHOD(void, DestroyDecoder, (JpegContext*));
  MOCK_METHOD(void, DownScale, (JpegContext&, uint32_t, uint32_t));
  MOCK_METHOD(bool, Rewind, (JpegContext&));
  MOCK_METHOD(Bytes, ReadNextLine, (JpegContext&));
  MOCK_METHOD(uint32_t, GetConsumedBytes, (JpegContext&));
  MOCK_METHOD(std::optional<JpegImageInfo>, ReadImageInfo, (Bytes, HeapBytes*, CQX_DIBAttribute*));
  MOCK_METHOD(std::optional<HeapBytes>, EncodeToMemory, (const CQX_DIBSource&, const JpegEncodeOptions&));
  MOCK_METHOD(ContextPtr, Start, ());
  MOCK_METHOD(void, Finish, (JpegContext*));
  MOCK_METHOD(void, Input, (JpegContext&, Bytes));
  MOCK_METHOD(JpegHeaderStatus, ReadHeader, (JpegContext&, JpegImageInfo&, CQX_DIBAttribute*));
  MOCK_METHOD(bool, StartScanline, (JpegContext&, int));
  MOCK_METHOD(bool, ReadScanline, (JpegContext&, std::span<uint8_t>));
  MOCK_METHOD(Bytes, GetAvailInput, (JpegContext&));
};

TEST_F(Jpeg, ADecoderKeepsTheProviderThatMadeIt) {
  using testing::_, testing::Return;
  // A strict mock fails on any call not listed below, so the expectations are the whole
  // conversation between decoder and provider.
  testing::StrictMock<MockProvider> provider;
  JpegContext handle;
  EXPECT_CALL(provider, CreateDecoder(_, 3, 1, 1, true)).WillOnce(Return(&handle));
  EXPECT_CALL(provider, DownScale(_, 2, 1));
  EXPECT_CALL(provider, Rewind).WillOnce(Return(true));
  EXPECT_CALL(provider, ReadNextLine).WillOnce(Return(AsBytes("row")));
  EXPECT_CALL(provider, DestroyDecoder(&handle));
  jpeg.SetExternalProvider(&provider);
  // The decoder is declared after the provider and so is destroyed first; its DestroyDecoder call
  // still finds the mock alive.
  const auto decoder = jpeg.CreateDecoder(AsBytes("data"), 3, 1, 1, true);
  // Taking the provider away before any row is read shows that later calls go to the one that made
  // the decoder.
  jpeg.SetExternalProvider(nullptr);
  // The negative width reaches DownScale as 2.
  decoder->SetOutputSize(-2, 1, 3, 1);
  EXPECT_EQ(Pixels(*decoder), "row");
}

}  // namespace
