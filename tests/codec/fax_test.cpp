#include <gtest/gtest.h>

#include "codec/filters/fax_lines.h"
#include "codec/filters/fax_module.h"
#include "tests/codec/decoding.h"

namespace {

using namespace test;

constexpr int kWidth = 5600;
constexpr int kHeight = 150;
constexpr size_t kRowSize = kWidth / 8;

// Every run code in both colours, then rows that wobble, for the vertical and pass modes. 1 is white.
std::string MakeImage() {
  std::string image(kRowSize * kHeight, '\xFF');
  const auto paint = [&](int y, int start, int length) {
    for (int x = std::max(start, 0); x < std::min(start + length, kWidth); ++x)
      image[y * kRowSize + x / 8] &= static_cast<char>(~(0x80 >> x % 8));
  };
  for (int y = 0; y < 64; ++y)
    paint(y, y % 42 * 64 + y, y % 42 * 64 + y);
  paint(64, 0, kWidth);
  std::minstd_rand random;
  for (int y = 66; y < kHeight; ++y) {
    for (int x = -2; x < kWidth; x += 23)
      paint(y, x + random() % 5, random() % 9);
  }
  return image;
}

std::string Inverted(std::string bytes) {
  for (char& byte : bytes)
    byte = static_cast<char>(~byte);
  return bytes;
}

// Blanks only help the reader.
std::vector<uint8_t> Bits(std::string text) {
  std::erase(text, ' ');
  std::vector<uint8_t> bytes((text.size() + 7) / 8);
  for (size_t i = 0; i < text.size(); ++i)
    bytes[i / 8] |= (text[i] == '1') << (7 - i % 8);
  return bytes;
}

// All rows there are, which a second pass and a decoder that is fed byte by byte must give too.
std::string Decode(std::span<const uint8_t> data, const FaxParams& params) {
  const size_t row_size = (params.columns + 7) / 8;
  const auto decoder = CCodec_FaxModule().CreateDecoder(data, 0, 0, params, 1);
  const std::string rows = ReadRows(*decoder, row_size, INT32_MAX);
  EXPECT_TRUE(ReadRows(*decoder, row_size, INT32_MAX) == rows);

  std::optional<FaxRowDecoder> piecewise = FaxRowDecoder::Create(params);
  const size_t step = 1 + data.size() / 200;
  std::string pieces;
  for (size_t size = 0, position = 0;;) {
    const auto status = piecewise->DecodeRow(data.first(size), position, size == data.size());
    if (status == FaxRowDecoder::Status::End)
      break;
    if (status == FaxRowDecoder::Status::NeedInput)
      size = std::min(size + step, data.size());
    else
      pieces += AsText(piecewise->Row());
  }
  EXPECT_TRUE(pieces == rows);
  return rows;
}

// Has tiffcp give one strip another compression. In TIFF's fax data 1 is black.
std::string Recode(const std::string& strip, int compression, int t4_options, const std::string& to) {
  const std::vector<std::pair<int, size_t>> tags = {{256, kWidth}, {257, kHeight},      {259, compression}, {262, 0},
                                                    {273, 98},     {279, strip.size()}, {292, t4_options}};
  std::string tiff = "II";
  const auto put = [&](uint64_t value, int size) { tiff.append(reinterpret_cast<char*>(&value), size); };
  put(42, 2), put(8, 4), put(tags.size(), 2);
  for (const auto& [tag, value] : tags)
    put(tag, 2), put(4, 2), put(1, 4), put(value, 4);
  put(0, 4);
  const ScratchFolder folder;
  const std::string out = folder.Path("out.tif");
  ToolOutput({"tiffcp", "-c", to, "-r", std::to_string(kHeight), folder.Write("in.tif", tiff + strip), out});
  const std::string strips = ToolOutput({"tiffinfo", "-s", out});
  const size_t entry = strips.find("0: [");
  return ReadWholeFile(out).substr(std::stoul(strips.substr(entry + 4)),
                                   std::stoul(strips.substr(strips.find(',', entry) + 1)));
}

TEST(Fax, DecodesWhatLibtiffEncodes) {
  const std::string image = MakeImage();
  const struct {
    const char* compression;
    FaxParams params;
  } cases[] = {{"g3:1d", {0, true}},
               {"g3:1d:fill", {0, true, true}},
               {"g3:2d", {4, false}},
               {"g3:2d:fill", {4, true, true}},
               {"g4", {-1}}};
  for (auto [compression, params] : cases) {
    params.columns = kWidth;
    params.black_is_1 = true;
    EXPECT_TRUE(Decode(AsBytes(Recode(image, 1, 0, compression)), params) == image) << compression;
  }
}

TEST(Fax, LibtiffDecodesWhatWeEncode) {
  const std::string image = MakeImage();
  const struct {
    FaxEncodeOptions options;
    int compression;
    int t4_options;
  } cases[] = {{{FaxCoding::OneDimensional, false}, 2, 0},
               {{FaxCoding::OneDimensional, true}, 3, 0},
               {{FaxCoding::Mixed, true, 3}, 3, 1},
               {{FaxCoding::TwoDimensional}, 4, 0}};
  for (const auto& [options, compression, t4_options] : cases) {
    const std::string encoded = TextOr(EncodeFax(AsBytes(image), kWidth, kHeight, kRowSize, options));
    EXPECT_TRUE(Recode(encoded, compression, t4_options, "none") == Inverted(image)) << compression << t4_options;
    const int k = compression == 4 ? -1 : options.k;
    EXPECT_TRUE(Decode(AsBytes(encoded), {k, options.end_of_line, k >= 0, false, kWidth}) == image);
  }
  EXPECT_EQ(ToHex(*EncodeFax(FromHex("ff"), 8, 1, 1, {FaxCoding::OneDimensional})), "98001001001001001001");
  EXPECT_EQ(ToHex(*EncodeFax({}, 8, 0, 1, {FaxCoding::Mixed, true, 1})), "001800c006003001800c");
  EXPECT_FALSE(EncodeFax(FromHex("ff"), 8, 1, 1, {FaxCoding::Mixed, true, 0}));
  EXPECT_FALSE(EncodeFax(FromHex("ff"), 8, 2, 1, {}));
}

TEST(Fax, EndOfBlockEndsTheDataInEveryFraming) {
  const std::string image = MakeImage();
  std::vector<FaxParams> cases;
  std::vector<FilterJob> jobs;
  for (const int k : {-1, 0, 3}) {
    for (const int flags : {0, 1, 2, 3}) {
      // Without end-of-line codes, ghostscript leaves out the tag bits too.
      if (k > 0 && !(flags & 1))
        continue;
      const FaxParams& params = cases.emplace_back(FaxParams{k, bool(flags & 1), bool(flags & 2), false, kWidth});
      jobs.push_back({"<< /Columns " + std::to_string(kWidth) + " /K " + std::to_string(k) + " /EndOfLine " +
                          (params.end_of_line ? "true" : "false") + " /EncodedByteAlign " +
                          (params.encoded_byte_align ? "true" : "false") + " >> /CCITTFaxEncode",
                      image});
    }
  }
  const std::vector<std::string> encoded = RunGhostscriptFilters(jobs);
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_TRUE(Decode(AsBytes(encoded[i] + "\nendstream"), cases[i]) == image) << jobs[i].filter;
}

TEST(Fax, HandMadeRows) {
  const std::string eol = " 000000000001 ";
  const std::string f0 = " 1011 011 ";
  const struct {
    const char* what;
    FaxParams params;
    std::string bits;
    const char* rows;
  } cases[] = {
      {"an unknown code repeats the row before", {0, true}, eol + f0 + eol + "000000001" + eol + "10011", "f0f0ff"},
      {"a short row ends at its end-of-line code", {0, true}, eol + f0 + eol + "0111" + eol + "10011", "f0f0ff"},
      {"without end-of-line codes a damaged row stays", {0}, "0111 11 000000001 10011", "cfff"},
      {"alignment stops at padding that is not zero", {0, false, true}, "10011 000 10011" + f0 + f0, "fffff0f0"},
      {"zeros after an end-of-line code are the row's", {0, true, true}, f0 + eol + "00110101 000101", "f000"},
      {"a row that runs out is delivered", {-1}, "001 0111 11", "cf"},
      {"a change left of the row ends it", {-1}, "001 00110101 000101 0000010 1", "00ffff"},
  };
  for (auto [what, params, bits, rows] : cases) {
    params.columns = 8;
    EXPECT_EQ(ToHex(AsBytes(Decode(Bits(bits), params))), rows) << what;
  }
}

TEST(Fax, RunsThatAddUpPast32BitsEndTheRow) {
  std::vector<uint8_t> data = Bits("001 0111 0000001111 0000001111 0000001101100");
  for (int i = 0; i < 900'000; ++i)
    data.insert(data.end(), {0x01, 0xF0, 0x1F});
  data.push_back(0xC0);
  uint8_t row = 0xFF;
  size_t position = 0;
  EXPECT_TRUE(QxFaxDecode2DLine(data, position, {&row, 1}, {}, 8));
  EXPECT_EQ(row, 0xC0);
}

TEST(Fax, G4DecodeStopsAfterTheLastRow) {
  const std::vector<uint8_t> data = Bits("111 001 0111 11 1 111 1111");
  std::vector<uint8_t> rows(4);
  size_t position = 3;
  ASSERT_TRUE(QxFaxG4Decode(data, position, rows, 9, 2, 0));
  EXPECT_EQ(ToHex(rows), "cfffcfff");
  EXPECT_EQ(position, 16u);
  EXPECT_FALSE(QxFaxG4Decode(data, position, rows, 9, 3, 0));
}

}  // namespace
