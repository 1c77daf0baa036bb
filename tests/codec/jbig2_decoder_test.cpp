/*
 * Builds JBIG2 streams segment by segment and checks the decoder on them, in most cases against
 * jbig2dec. Much of the region data is noise: decoders must agree on any bits, so no encoder is
 * needed. Huffman-coded fields do need valid codes, which HuffmanWriter makes for
 * AddHuffmanDictionary and HuffmanTextRegion. Where jbig2dec cannot judge, a second stream that
 * must give the same picture does. The Jbig2Module tests cover the layer above: work limits, the
 * dictionary cache, the caller's rows and failing memory.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "codec/filters/fax_encoder.h"
#include "codec/filters/fax_lines.h"
#include "codec/jbig2/encoder/arith_encoder.h"
#include "codec/jbig2/stream/context.h"
#include "codec/jbig2/stream/symbol_dict_cache.h"
#include "tests/codec/jbig2_streams.h"
#include "tests/support/failing_heap.h"
#include "tests/support/locations.h"

namespace test {
namespace {

using enum jbig2::SegmentType;
using jbig2::StandardTable;
using jbig2::Status;

// Stores each number as one byte, negative ones in two's complement, so -3 becomes FD. It also
// serves for flag and size bytes.
std::string Offsets(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values)
    bytes += static_cast<char>(value);
  return bytes;
}

// Pairs of x and y for the four adaptive pixels of template 0, at the places that T.88 gives them
// by default. Templates that have a single adaptive pixel take the first pair alone.
const std::string kNominal = Offsets({3, -1, -3, -1, 2, -2, -2, -2});
// Each pair differs from the default, and -128 is the farthest left that a signed byte can reach.
const std::string kMoved = Offsets({-7, 0, 40, -3, -128, -1, 0, -5});

void ExpectSameAsJbig2dec(const Jbig2Stream& stream) {
  // at(0) throws if jbig2dec gave no page, so a stream that it refuses fails the test.
  const Picture expected = DecodeWithJbig2dec(stream.File()).at(0);
  CQX_Pause pause;
  EXPECT_TRUE(DecodeJbig2File(stream.File()) == expected);
  EXPECT_TRUE(DecodeJbig2File(stream.File(false), &pause) == expected) << "random access";
  // Embedded data goes to a destination of fixed size, which is why the page's size is passed
  // along.
  EXPECT_TRUE(DecodeJbig2Embedded({AsBytes(stream.Embedded())}, expected.width, expected.height) == expected)
      << "embedded";
}

// T.6 data of noise, with an end-of-block code.
std::string MmrNoise(std::mt19937& random, int width, int height) {
  // Rows are padded to whole bytes.
  const size_t pitch = (width + 7) / 8;
  const std::string rows = RandomCode(random, pitch * height);
  const HeapBytes coded = EncodeFax(AsBytes(rows), width, height, pitch, {}).value();
  // The encoded data is decoded once just to learn the bit at which the rows end; the decoder
  // moves end there.
  size_t end = 0;
  std::vector<uint8_t> scratch(rows.size());
  EXPECT_TRUE(QxFaxG4Decode(coded, end, scratch, width, height, pitch));
  // Three more bytes leave room for the 24 bits of the end-of-block code, which is twice eleven
  // zeros and a one. With end = 10, two bytes are kept, and the ones go to bits 21 and 33 of the
  // 40.
  std::string data = AsText(coded.Span().first((end + 7) / 8)) + std::string(3, 0);
  for (const size_t bit : {end + 11, end + 23})
    data[bit / 8] |= static_cast<char>(0x80 >> bit % 8);
  return data;
}

TEST(Jbig2Decoder, DecodesTheCorpusAtOnceAndPausing) {
  SKIP_WITHOUT_CORPUS();
  const Picture expected = ParsePicture(ToolOutput({"convert", CorpusPath("jbig2/bitmap.bmp"), "pbm:-"}));
  CQX_Pause pause;
  for (const std::string& path : CorpusFiles("jbig2", ".jbig2")) {
    const std::string file = ReadWholeFile(path);
    // All other files of the corpus hold the same picture, while annex-h.jbig2 has its own and is
    // left to jbig2dec.
    const Picture page = path.ends_with("annex-h.jbig2") ? DecodeWithJbig2dec(file).at(0) : expected;
    EXPECT_TRUE(DecodeJbig2File(file) == page) << path;
    EXPECT_TRUE(DecodeJbig2File(file, &pause) == page) << path;
  }
}

TEST(Jbig2Decoder, GenericRegionsOfEveryTemplateAndOperator) {
  std::mt19937 random;
  Jbig2Stream stream;
  stream.Page(141, 500, 0x40);
  // The bits of i choose the settings. For i = 13 this is template 1, width 1, moved pixels,
  // typical prediction on, operator 3, at x = 2 and y = 91. Regions are 20 rows high but start 7
  // rows apart, so they overlap and the operators have something to combine.
  for (int i = 0; i < 64; ++i) {
    const int template_number = i % 4;
    // The last width is greater than the page's 141, so those regions are also clipped.
    const int width = std::array{1, 32, 65, 150}[i / 16];
    // The default place of the first adaptive pixel is (3, -1) in templates 0 and 1 and (2, -1) in
    // templates 2 and 3.
    const std::string nominal = template_number < 2 ? kNominal : Offsets({2, -1});
    stream.Add(ImmediateGeneric,
               RegionField(width, 20, i % 11, i * 7, i % 5) + BigEndian(template_number << 1 | (i & 8), 1) +
                   (i & 4 ? kMoved : nominal).substr(0, template_number ? 2 : 8) + RandomCode(random, 500));
  }
  ExpectSameAsJbig2dec(stream);
}

// The first region may be decoded straight on the blank page when that leaves the page as the region is; the second
// always goes over what the first drew.
TEST(Jbig2Decoder, GenericRegionsOverTheWholePageWithEveryOperator) {
  constexpr int kWidth = 150, kHeight = 40, kOverridesOperator = 0x40;
  for (const int page_pixel : {0, 1}) {
    for (int op = 0; op <= 4; ++op) {
      // A new generator has the same default seed, so every combination of page pixel and operator
      // gets the same region data.
      std::mt19937 random;
      Jbig2Stream stream;
      stream.Page(kWidth, kHeight, kOverridesOperator | page_pixel << 2);
      // The second region starts at (7, 7) and reaches the same far corner, so a border of the
      // first one stays visible.
      for (const int x : {0, 7})
        stream.Add(ImmediateGeneric, RegionField(kWidth - x, kHeight - x, x, x, op) + BigEndian(0, 1) + kNominal +
                                         RandomCode(random, 300));
      ExpectSameAsJbig2dec(stream);
    }
  }
}

// A context is a set of pixels: which adaptive pixel supplies which of them cannot matter.
TEST(Jbig2Decoder, ExtendedTemplateReadsTwelveAdaptivePixels) {
  std::mt19937 random;
  const std::string code = RandomCode(random, 2000);
  const auto decode = [&](int flags, const std::string& pixels) {
    Jbig2Stream stream;
    stream.Page(100, 100).Add(ImmediateGeneric, RegionField(100, 100) + BigEndian(flags, 1) + pixels + code);
    return DecodeJbig2File(stream.File());
  };
  // The eight pairs added below are pixels that are fixed in template 0, so the extended template
  // sees the same twelve pixels that can move and four that cannot.
  const Picture plain = decode(0, kMoved);
  // Failed decodes could be equal as well, so the plain picture has to be a real one first.
  ASSERT_EQ(plain.width, 100);
  EXPECT_TRUE(decode(0x10, kMoved + Offsets({-4, 0, -3, 0, -2, 0, -2, -1, 2, -1, -1, -2, 0, -2, 1, -2})) == plain);
}

TEST(Jbig2Decoder, RefinementsOfBothTemplates) {
  std::mt19937 random;
  // The first byte has the template in bit 0. Template 0 is followed by two adaptive pixels: the
  // first lies in the new bitmap, the second in the reference, where it may also point down and to
  // the right, as (5, 3) does. Template 1 has none.
  for (const std::string& coding : {Offsets({0, -1, -1, -1, -1}), Offsets({0, -7, 0, 5, 3}), Offsets({1})}) {
    Jbig2Stream stream;
    stream.Page(70, 40, 0x40).Add(ImmediateGeneric, RegionField(70, 40) + '\0' + kNominal + RandomCode(random, 400));
    // No segment is referred to, so the region refines what the page shows; operator 4 replaces
    // it.
    stream.Add(ImmediateRefinement, RegionField(70, 40, 0, 0, 4) + coding + RandomCode(random, 400));
    ExpectSameAsJbig2dec(stream);
  }
}

TEST(Jbig2Decoder, RefiningThePageIsRefiningWhatWasDrawnThere) {
  std::mt19937 random;
  const std::string region = RegionField(70, 40, 3, 9, 4);
  const std::string generic = region + '\0' + kNominal + RandomCode(random, 400);
  // Here bit 1 of the flags is set as well, which turns on typical prediction.
  for (const std::string& coding : {Offsets({2, -7, 0, 5, 3}), Offsets({3})}) {
    const std::string refinement = region + coding + RandomCode(random, 400);
    Jbig2Stream on_page;
    on_page.Page(75, 60, 0x44).Add(ImmediateGeneric, generic);
    on_page.Add(ImmediateRefinement, refinement);
    on_page.Add(ImmediateRefinement, refinement);

    // Numbering starts at 70000 because references from segments numbered above 65536 take four
    // bytes each.
    Jbig2Stream apart(70000);
    const uint32_t first = apart.Page(75, 60, 0x44).Add(IntermediateGeneric, generic);
    // Refers to the page segment too, so the decoder has to pick out the one that is a region.
    const uint32_t second = apart.Add(IntermediateRefinement, refinement, {70000, first});
    // Intermediate regions must not be drawn: every sample is still 0, the black of the blank
    // page.
    EXPECT_EQ(std::ranges::count(DecodeJbig2File(apart.File()).samples, 0), 75 * 60);
    apart.Add(ImmediateRefinement, refinement, {second});
    const Picture refined = DecodeJbig2File(apart.File());
    EXPECT_EQ(refined.width, 75);
    EXPECT_TRUE(DecodeJbig2File(on_page.File()) == refined);
  }
}

TEST(Jbig2Decoder, HalftonesOfEveryTemplateAndOperator) {
  std::mt19937 random;
  // Segment numbers above 256 make each reference two bytes long.
  Jbig2Stream stream(300);
  stream.Page(90, 600);
  for (int i = 0; i < 10; ++i) {
    const bool is_mmr = i >= 8;
    const int flags = is_mmr ? 1 : i % 4 << 1;
    // A pattern is chosen by a number coded in bit planes: 8 patterns need 3 planes and 1024 need
    // 10.
    const int planes = i % 2 ? 10 : 3;
    const int patterns = 1 << planes;
    const uint32_t dict =
        stream.Add(PatternDictionary, Offsets({flags, 5, 4}) + BigEndian(patterns - 1) +
                                          (is_mmr ? MmrNoise(random, 5 * patterns, 4) : RandomCode(random, 4000)));
    std::string gray = is_mmr ? "" : RandomCode(random, 1000);
    // MMR codes each plane by itself with its own end-of-block code, while arithmetic coding runs
    // through all planes in one piece.
    for (int plane = 0; is_mmr && plane < planes; ++plane)
      gray += MmrNoise(random, 22, 17);
    // The grid's place and steps are in 1/256 of a pixel. It starts at about x = -7.8, so cells at
    // the left edge are cut, and a step of 1100 is about 4.3 pixels, so patterns of width 5
    // overlap. The second step turns the grid a little more with each i.
    const std::string grid =
        BigEndian(22) + BigEndian(17) + BigEndian(-2000) + BigEndian(700) + BigEndian(1100, 2) + BigEndian(i * 40, 2);
    // Each region takes its own 60 rows, so the halftones do not touch one another.
    stream.Add(ImmediateHalftone, RegionField(83, 60, 2, i * 60) + BigEndian(flags | i % 5 << 4, 1) + grid + gray,
               {dict});
  }
  ExpectSameAsJbig2dec(stream);
}

// The halftones above lie on white because jbig2dec 0.19 fills a black background wrongly.
TEST(Jbig2Decoder, HalftoneBackgroundShowsAroundTheGrid) {
  Jbig2Stream stream;
  std::mt19937 random;
  // With one pattern no bits are needed to choose it, so the region below ends after its grid.
  stream.Add(PatternDictionary, Offsets({1, 8, 4}) + BigEndian(0) + MmrNoise(random, 8, 4));
  const std::string one_cell = BigEndian(1) + BigEndian(1) + std::string(12, 0);
  // C0 sets the background pixel to black and the operator to 4, replace. The single cell covers
  // the upper four of six rows.
  stream.Page(8, 6).Add(ImmediateHalftone, RegionField(8, 6) + "\xC0" + one_cell, {0});
  // Starting the generator again repeats the four bytes that MmrNoise drew for the pattern. The
  // two zero bytes after them are the black background.
  random = {};
  std::string rows = RandomCode(random, 4).substr(0, 4) + std::string(2, 0);
  EXPECT_TRUE(DecodeJbig2File(stream.File()) == Unpack({AsBytes(rows), 8, 6, 1}, false));
}

// Writes Huffman-coded fields, working out each code from the table's lengths as T.88, B.3 says.
class HuffmanWriter {
 public:
  // The first and last value of every line.
  static std::vector<int> EdgeValues(StandardTable name) {
    // A line that starts at 16 and has 8 bits gives 16 and 271. Lines of 32 bits are open-ended
    // and cannot be shifted out in an int, so their second value is just 3 further on. Lines
    // without a code and the out-of-band line are left out.
    std::vector<int> values;
    for (const Line& line : LinesOf(name)) {
      if (line.prefix_length > 0 && line.direction != 0)
        values.insert(values.end(),
                      {line.start, line.start + line.direction * (line.bits < 32 ? (1 << line.bits) - 1 : 3)});
    }
    return values;
  }

  void Bits(uint32_t value, int count) {
    // The highest bit goes first: count is already lowered inside the loop, so Bits(5, 3) writes
    // 1, 0, 1. The resize adds a zero byte at every eighth bit and otherwise changes nothing.
    for (; count-- > 0; ++position_) {
      bytes_.resize(position_ / 8 + 1);
      bytes_.back() |= static_cast<char>((value >> count & 1) << (7 - position_ % 8));
    }
  }

  // Moving the position to the end of the bytes skips the unused bits of the last one. With an
  // empty string that is all it does.
  void Bytes(const std::string& bytes) { position_ = (bytes_ += bytes).size() * 8; }

  // Nothing stands for out-of-band.
  void Value(StandardTable name, std::optional<int> value) {
    std::vector<Line> lines = LinesOf(name);
    // Codes are given out by length and, among equal lengths, in table order, so the sort must be
    // stable.
    std::ranges::stable_sort(lines, {}, &Line::prefix_length);
    uint32_t code = 0;
    int length = 0;
    for (const Line& line : lines) {
      if (line.prefix_length == 0)
        continue;
      // Moving to longer codes appends zeros to the running code. Lengths 1, 2, 3, 3 give 0, 10,
      // 110 and 111. Lines with length 0 have no code and must not advance it.
      code <<= line.prefix_length - std::exchange(length, line.prefix_length);
      // The distance from the line's start, counted in its direction. It is 64 bits wide because
      // the check below shifts it by up to 32.
      const int64_t offset = (value.value_or(0) - line.start) * line.direction;
      // A line matches if it is of the same kind, value or out-of-band, and the distance fits in
      // its bits.
      if (value.has_value() == (line.direction != 0) && offset >= 0 && offset >> line.bits == 0) {
        Bits(code, length);
        return Bits(static_cast<uint32_t>(offset), line.bits);
      }
      ++code;
    }
    ADD_FAILURE() << "the table has no such value";
  }

  const std::string& Data() const { return bytes_; }

 private:
  struct Line {
    int prefix_length;
    int bits;
    int start;
    int direction;
  };

  static std::vector<Line> LinesOf(StandardTable name) {
    const jbig2::TableDefinition& table = jbig2::DefinitionOf(name);
    std::vector<Line> lines;
    // Lines lie end to end from table.low, so each start follows from the sizes of the lines
    // before it.
    int start = table.low;
    for (const jbig2::TableLine& line : table.lines)
      lines.push_back(
          {line.prefix_length, line.range_length, std::exchange(start, start + (1 << line.range_length)), 1});
    // The lower line counts down from low - 1. The order of these last three matters, because it
    // decides who gets which code among equal lengths.
    lines.push_back({table.lower_prefix_length, 32, table.low - 1, -1});
    lines.push_back({table.upper_prefix_length, 32, table.high, 1});
    lines.push_back({table.out_of_band_prefix_length, 0, 0, 0});
    return lines;
  }

  // The bytes written so far, with zeros in the unused bits of the last one.
  std::string bytes_;
  // Counts bits from the start, and is the place of the next one.
  size_t position_ = 0;
};

StandardTable Nth(StandardTable first, int index) {
  // Works only while the enumerators of the standard tables are consecutive.
  return static_cast<StandardTable>(static_cast<int>(first) + index);
}

// Sizes that differ by each edge value of the table. Steps of 70 in between keep them positive.
std::vector<int> SizeSteps(StandardTable table) {
  std::vector<int> steps;
  int size = 0;
  for (const int step : HuffmanWriter::EdgeValues(table)) {
    // A step of -255 from size 0 is put off until four steps of 70 have made 280, which leaves 25.
    for (; size + step <= 0; size += 70)
      steps.push_back(70);
    steps.push_back(step);
    size += step;
  }
  return steps;
}

// The first height class has many widths, and the others one each. Answers the number of symbols.
int AddHuffmanDictionary(Jbig2Stream& stream, std::mt19937& random, int selector) {
  // The selector takes B4 with B2, or B5 with B3, and is also the value written to both table
  // fields of the flags.
  const StandardTable heights = Nth(StandardTable::B4, selector);
  const StandardTable widths = Nth(StandardTable::B2, selector);
  HuffmanWriter out;
  int count = 0;
  int height = 0;
  for (const int height_step : SizeSteps(heights)) {
    out.Value(heights, height_step);
    height += height_step;
    int width = 0;
    int total_width = 0;
    // The list is chosen once, before count grows, so the whole first class uses the table's edge
    // values.
    for (const int step : count == 0 ? SizeSteps(widths) : std::vector{9}) {
      out.Value(widths, step);
      // The inner assignment comes first: the step changes the width, and the new width is added
      // to the total.
      total_width += width += step;
      ++count;
    }
    // Out-of-band ends the height class. Its symbols then follow side by side in one bitmap.
    out.Value(widths, std::nullopt);
    // The parity of the running count picks the coding, so MMR and plain rows can both occur in
    // one dictionary.
    const bool is_mmr = count % 2;
    const std::string bitmap =
        is_mmr ? MmrNoise(random, total_width, height) : RandomCode(random, (total_width + 7) / 8 * height - 2);
    // A size of 0 announces uncompressed rows. Their length is then not stated but follows from
    // width and height, so the bitmap has to have exactly that many bytes.
    out.Value(StandardTable::B1, is_mmr ? bitmap.size() : 0);
    out.Bytes(bitmap);
  }
  // Export flags are run lengths that start with symbols not exported: none of those, then all
  // count symbols.
  out.Value(StandardTable::B1, 0);
  out.Value(StandardTable::B1, count);
  stream.Add(SymbolDictionary,
             BigEndian(1 | selector << 2 | selector << 4, 2) + BigEndian(count) + BigEndian(count) + out.Data());
  return count;
}

// Each strip starts near the middle or one edge value from there, and its second symbol lies an edge value further.
std::string HuffmanTextRegion(int symbol_count, int variant) {
  constexpr int kMiddle = 2400;
  const StandardTable first_s = Nth(StandardTable::B6, variant % 2);
  const StandardTable delta_s = Nth(StandardTable::B8, variant % 3);
  const StandardTable delta_t = Nth(StandardTable::B11, variant % 3);
  // Variants 4 to 7 are transposed and have strips of two rows; the others have strips of one.
  const int log_strips = variant / 4;
  HuffmanWriter out;
  // One run code, of one bit, gives every symbol ID seven bits.
  for (int run_code = 0; run_code < 35; ++run_code)
    out.Bits(run_code == 7, 4);
  for (int i = 0; i < symbol_count; ++i)
    out.Bits(0, 1);
  // The symbol ID table ends on a byte boundary.
  out.Bytes("");

  const auto edges = [](StandardTable table, size_t i, int otherwise) {
    // Tables have different numbers of edge values, so later strips fall back to a harmless
    // default.
    const std::vector<int> values = HuffmanWriter::EdgeValues(table);
    return i < values.size() ? values[i] : otherwise;
  };
  int instances = 0;
  const auto instance = [&] {
    // The row within the strip, of which only the low log_strips bits are written. It must come
    // before the next line, which raises the counter.
    out.Bits(instances, log_strips);
    // With all IDs at seven bits, the code of a symbol is its number. This holds for up to 128
    // symbols.
    out.Bits(instances++ % symbol_count, 7);
  };
  // The first value sets the starting row to minus that many strips; the strips below then move
  // down from there.
  out.Value(delta_t, 1);
  for (size_t strip = 0; strip < 64; ++strip) {
    out.Value(delta_t, edges(delta_t, strip, 2));
    // Starts add up from strip to strip. An odd strip adds an edge value and the next one takes it
    // away again, so strip 1 is off the middle and strip 2 is back on it.
    out.Value(first_s, strip == 0 ? kMiddle : edges(first_s, (strip - 1) / 2, 0) * (strip % 2 ? 1 : -1));
    instance();
    out.Value(delta_s, edges(delta_s, strip, 0));
    instance();
    // Out-of-band ends the strip.
    out.Value(delta_s, std::nullopt);
  }
  const int is_transposed = variant / 4;
  // For variant 5 this gives strips of two, corner 1, transposed, operator (5 + 1) % 4 = 2 and a
  // black background. The spacing 25 fills a signed field of 5 bits and so means -7. Adding
  // variant / 4 to the operator pairs each corner with a different one in the second half.
  const int flags = 1 | log_strips << 2 | variant % 4 << 4 | is_transposed << 6 | (variant + variant / 4) % 4 << 7 |
                    variant % 2 << 9 | (variant * 5 % 32) << 10;
  // Symbols of a transposed region run downwards, so its width and height change places.
  return (is_transposed ? RegionField(500, 5000) : RegionField(5000, 500)) + BigEndian(flags, 2) +
         BigEndian(variant % 2 | variant % 3 << 2 | variant % 3 << 4, 2) + BigEndian(instances) + out.Data();
}

// A parameter for each variant makes every one a test that can run and fail by itself.
class Jbig2HuffmanText : public testing::TestWithParam<int> {};

TEST_P(Jbig2HuffmanText, EveryTableCornerAndOperator) {
  std::mt19937 random;
  Jbig2Stream stream;
  const int symbol_count = AddHuffmanDictionary(stream, random, GetParam() % 2);
  const bool is_transposed = GetParam() >= 4;
  stream.Page(is_transposed ? 500 : 5000, is_transposed ? 5000 : 500);
  stream.Add(ImmediateText, HuffmanTextRegion(symbol_count, GetParam()), {0});
  EXPECT_TRUE(DecodeJbig2File(stream.File()) == DecodeWithJbig2dec(stream.File()).at(0));
}

// The end of the range is excluded, so the variants are 0 to 7.
INSTANTIATE_TEST_SUITE_P(Variants, Jbig2HuffmanText, testing::Range(0, 8));

// The first region may be drawn straight on the blank page when that leaves the page as the region is; the second
// always goes over what the first drew.
TEST(Jbig2Decoder, TextRegionsOverTheWholePageWithEveryOperator) {
  // A region field begins with width, height, x and y of four bytes each, so the byte with its
  // operator is number 16.
  constexpr size_t kOperatorByte = 16;
  for (const int page_pixel : {0, 1}) {
    for (char op = 0; op <= 4; ++op) {
      std::mt19937 random;
      Jbig2Stream stream;
      const int symbol_count = AddHuffmanDictionary(stream, random, 0);
      stream.Page(5000, 500, page_pixel << 2);
      // Both variants are below 4 and therefore not transposed, so their 5000 by 500 regions cover
      // the page exactly.
      for (const int variant : {1, 2}) {
        std::string region = HuffmanTextRegion(symbol_count, variant);
        region[kOperatorByte] = op;
        stream.Add(ImmediateText, region, {0});
      }
      EXPECT_TRUE(DecodeJbig2File(stream.File()) == DecodeWithJbig2dec(stream.File()).at(0))
          << "page pixel " << page_pixel << ", operator " << int{op};
    }
  }
}

TEST(Jbig2Decoder, StripesAndRowCountsSettleUnknownSizes) {
  std::mt19937 random;
  const std::string arithmetic = '\0' + kNominal + RandomCode(random, 200);
  const std::string mmr = '\1' + MmrNoise(random, 37, 25);
  // The same content with the true sizes stated, as the reference for the open stream.
  Jbig2Stream known;
  known.Page(37, 70, 0x44);
  known.Add(ImmediateGeneric, RegionField(37, 30, 0, 0, 1) + arithmetic);
  known.Add(ImmediateGeneric, RegionField(37, 25, 0, 40, 1) + mmr);

  Jbig2Stream open;
  open.Page(37, Jbig2Stream::kUnknown, 0x44, 0x8000 | 40);
  // The region field claims 40 rows and the segment length is unknown. The decoder has to find the
  // end of the coded data, and the row count of 30 after it then replaces the 40.
  open.Add(ImmediateGeneric, RegionField(37, 40, 0, 0, 1) + arithmetic + BigEndian(30), {}, Jbig2Stream::kUnknown);
  // Names the last row of the stripe, so the page is 40 rows high so far; the later 69 brings it
  // to 70.
  open.Add(EndOfStripe, BigEndian(39));
  // MMR data of unknown length ends with two zero bytes, followed by the true count of 25 rows.
  open.Add(ImmediateGeneric, RegionField(37, 40, 0, 40, 1) + mmr + BigEndian(0, 2) + BigEndian(25), {},
           Jbig2Stream::kUnknown);
  // An extension segment, which the decoder has to step over.
  open.Add(static_cast<jbig2::SegmentType>(62), std::string(20, 'x'));
  open.Add(EndOfStripe, BigEndian(69));
  CQX_Pause pause;
  const Picture expected = DecodeWithJbig2dec(known.File()).at(0);
  EXPECT_TRUE(DecodeJbig2File(open.File(), &pause) == expected);
  EXPECT_TRUE(DecodeJbig2File(open.File(false)) == expected);

  Jbig2Stream low;
  // The end of the stripe decides: row 9 is the last, so the height is 10, although stripes may
  // have up to 64 rows.
  low.Page(8, Jbig2Stream::kUnknown, 0, 0x8000 | 64).Add(EndOfStripe, BigEndian(9));
  EXPECT_EQ(DecodeJbig2File(low.File()).height, 10);
}

// A region that reaches below the page is clipped, unless the page's height is left open.
TEST(Jbig2Decoder, OnlyAPageOfOpenHeightGrows) {
  std::mt19937 random;
  const std::string region = RegionField(8, 8) + '\0' + kNominal + RandomCode(random, 50);
  const auto decode = [&](uint32_t height) {
    Jbig2Stream stream;
    stream.Page(8, height, 0, 0x8000 | 4).Add(ImmediateGeneric, region);
    return DecodeJbig2File(stream.File());
  };
  // Page and region have the same size here, so this is the full region to compare with.
  const Picture whole = decode(8);
  ASSERT_EQ(whole.height, 8);
  // Stripes of 4 rows let the open page begin lower than the 8 rows of the region.
  EXPECT_TRUE(decode(Jbig2Stream::kUnknown) == whole);
  Picture top = whole;
  top.height = 4;
  top.samples.resize(8 * 4);
  EXPECT_TRUE(decode(4) == top);
}

std::string DataOf(const Jbig2ArithEncoder& coder) {
  CQX_ByteBuffer bytes;
  coder.CopyOut(bytes);
  return AsText(bytes);
}

using Integer = std::pair<jbig2::IntegerKind, std::optional<int>>;

// Codes the numbers with one arithmetic coder, as the decoder will read them; an empty value
// stands for out-of-band. The flush has to come before the bytes are copied, or the last codes
// would be incomplete.
std::string Integers(std::initializer_list<Integer> integers) {
  Jbig2ArithEncoder coder;
  for (const auto& [kind, value] : integers) {
    if (value)
      coder.EncodeInt(kind, *value);
    else
      coder.EncodeOOB(kind);
  }
  coder.Flush();
  return DataOf(coder);
}

std::string DictionaryHeader(int flags, int exported, int defined) {
  // Carries four adaptive pixels, so the flags must ask for arithmetic coding with template 0. The
  // number of exported symbols comes before the number of new ones.
  return BigEndian(flags, 2) + kNominal + BigEndian(exported) + BigEndian(defined);
}

TEST(Jbig2Decoder, RefusesWithTheRightMessage) {
  using enum jbig2::IntegerKind;
  // Collects the text of all errors of one run, since more than one may be reported.
  class Recorder : public CJBig2_Module {
   public:
    void Error(const char* format, ...) override {
      char text[200];
      va_list arguments;
      va_start(arguments, format);
      std::vsnprintf(text, sizeof text, format, arguments);
      va_end(arguments);
      messages += text;
    }
    void Warn(const char*, ...) override {}
    std::string messages;
  };
  struct Case {
    jbig2::SegmentType type;
    std::string data;
    std::vector<uint32_t> referred;
    Status status;
    const char* message;
    // Set only where the segment header is to state a length other than that of the data.
    std::optional<uint32_t> stated_length = {};
  };
  const std::string region = RegionField(8, 8);
  // The grid has 60000 * 30000 cells, or 1.8 billion.
  const std::string grid = BigEndian(60000) + BigEndian(30000) + std::string(12, 0);
  const std::string counts = BigEndian(1) + BigEndian(1);
  // Segment 0 is a dictionary of one empty symbol that keeps the contexts of template 1, 1 a pattern, 2 the page.
  const Case kCases[] = {
      {ImmediateText, "", std::vector<uint32_t>(65), Status::LimitExceeded, "Too many referred segments."},
      {ImmediateText, "", {3}, Status::TooShort, "greater than this segment number.header too short."},
      {ImmediateGeneric,
       region + '\0' + "1234",
       {},
       Status::TooShort,
       "generic region segment : data header too short."},
      {ImmediateGeneric, RegionField(0x80000000, 1) + '\1', {}, Status::Failed, "generic region segment : wrong data."},
      {ImmediateGeneric, RegionField(8, 8, 0, 0, 5) + '\1', {}, Status::Corrupt, ""},
      {ImmediateGeneric,
       RegionField(40000, 40000) + '\0' + kMoved,
       {},
       Status::Corrupt,
       "width = 40000, height = 40000"},
      {ImmediateRefinement, region + '\1', {2}, Status::Corrupt, "can't find refered to intermediate region"},
      {ImmediateHalftone, region + '\0' + grid, {0, 1}, Status::Corrupt, "refered to segment count not equals 1"},
      {ImmediateHalftone, region + '\0' + grid, {1}, Status::Corrupt, ""},
      {PatternDictionary, Offsets({0, 1, 1}) + BigEndian(65536), {}, Status::LimitExceeded, "too max gray max."},
      {Tables, '\0' + BigEndian(10) + BigEndian(5) + "data", {}, Status::Corrupt, ""},
      {Tables, Offsets({0x7E}) + BigEndian(0) + BigEndian(1) + Offsets({33, 0, 1, 1}), {}, Status::Corrupt, ""},
      {SymbolDictionary, DictionaryHeader(0, 1, 65536), {}, Status::LimitExceeded, "too many export/new symbols."},
      {SymbolDictionary, DictionaryHeader(0x100, 1, 1), {0}, Status::Corrupt, "context overflow."},
      {SymbolDictionary, BigEndian(0x21, 2) + counts, {}, Status::Corrupt, "SDHUFFDW=2 is not permitted."},
      {SymbolDictionary, BigEndian(0x31, 2) + counts, {}, Status::Corrupt, "SDHUFFDW can't find user supplied table."},
      {SymbolDictionary, BigEndian(1, 2) + counts, {}, Status::Corrupt, "(huffman): too short."},
      {SymbolDictionary,
       DictionaryHeader(0, 1, 1) + Integers({{IADH, -1}}),
       {},
       Status::Corrupt,
       "(arith): invalid HCHEIGHT value."},
      {SymbolDictionary,
       DictionaryHeader(0, 2, 0) + Integers({{IAEX, 1}, {IAEX, -1}}),
       {0, 0},
       Status::Corrupt,
       "(arith): Invalid EXRUNLENGTH value."},
      {SymbolDictionary,
       BigEndian(0x1002, 2) + kNominal + counts + Integers({{IADH, 1}, {IADW, 1}, {IAAI, -5}}),
       {0},
       Status::Corrupt,
       ""},
      {ImmediateText, region + BigEndian(0, 2) + BigEndian(1), {}, Status::Corrupt, "symbol id out of range.(0/0)"},
      {ImmediateText, region + BigEndian(0, 2) + BigEndian(-1), {0}, Status::Corrupt, ""},
      {IntermediateGeneric,
       region + '\0' + kNominal + "\xFF\xAC" + BigEndian(8),
       {},
       Status::Corrupt,
       "segment syntax error.",
       Jbig2Stream::kUnknown},
  };
  for (const Case& row : kCases) {
    // The position of the row in the table, since many rows have the same segment type.
    SCOPED_TRACE(&row - kCases);
    Jbig2Stream stream;
    // Flags 0x600 mean template 1, which has one adaptive pixel, and contexts that are kept. The
    // symbol is 3 wide and 0 high, so no pixels need to be coded. A later dictionary of template 0
    // that asks for these contexts must be refused, as they do not fit it.
    stream.Add(SymbolDictionary, BigEndian(0x600, 2) + kNominal.substr(0, 2) + counts +
                                     Integers({{IADH, 0}, {IADW, 3}, {IADW, std::nullopt}, {IAEX, 0}, {IAEX, 1}}));
    stream.Add(PatternDictionary, Offsets({0, 1, 1}) + BigEndian(1));
    stream.Page(8, 8).Add(row.type, row.data, row.referred, row.stated_length);
    Recorder recorder;
    const auto context = CJBig2_Context::Create(recorder, {AsBytes(stream.Embedded())}, jbig2::Organisation::Embedded);
    EXPECT_EQ(context->GetFirstPage(nullptr), row.status);
    // An empty message is found in any text, so those rows check just the status.
    EXPECT_NE(recorder.messages.find(row.message), std::string::npos) << recorder.messages;
  }
}

std::string OneSymbolDictionary(int flags, const std::string& rows) {
  Jbig2ArithEncoder coder;
  jbig2::SymbolMap symbols;
  // Each byte of rows is one row of 8 pixels, so "a symbol" makes a symbol 8 by 8.
  coder.EncodeSymbolTable({{0, {AsBytes(rows), 8, static_cast<int>(rows.size()), 1}}}, symbols);
  return DictionaryHeader(flags, 1, 1) + DataOf(coder);
}

TEST(Jbig2Module, APageAmongTheGlobalsEarnsNoAllowance) {
  // The globals always claim a page of 8192 by 8192, and just the region's side changes. If that
  // page counted, the large region of 67 million pixels would be allowed too.
  const auto decodes = [](uint32_t side) {
    Jbig2Stream globals;
    globals.Page(8192, 8192).Add(ImmediateGeneric, RegionField(side, side) + BigEndian(0x02, 1) + BigEndian(0x03FF, 2));
    Jbig2Stream page(1);
    page.Page(8, 8);
    uint8_t rows[8];
    return CCodec_Jbig2Module().DecodeEmbedded({AsBytes(page.Embedded()), AsBytes(globals.Embedded())},
                                               {8, 8, 1, rows});
  };
  EXPECT_TRUE(decodes(8));
  EXPECT_FALSE(decodes(8192));
}

// A moved pixel is read on its own, and costs about what a decoded one does.
TEST(Jbig2Module, PaysForEveryMovedPixelThatARegionReads) {
  const auto decodes = [](const std::string& pixels) {
    Jbig2Stream stream;
    // The region has 9 million pixels and almost no data. With the default places this is
    // accepted; four moved pixels add 36 million single reads, which must be too much.
    stream.Page(8, 8).Add(ImmediateGeneric, RegionField(3000, 3000) + '\0' + pixels + "\xFF\xAC");
    uint8_t rows[8];
    return CCodec_Jbig2Module().DecodeEmbedded({AsBytes(stream.Embedded())}, {8, 8, 1, rows});
  };
  EXPECT_TRUE(decodes(kNominal));
  EXPECT_FALSE(decodes(kMoved));
}

TEST(Jbig2Module, CachesTheLastTwoDictionariesWithTheirContexts) {
  using enum jbig2::IntegerKind;
  const std::string rows = "a symbol";
  Jbig2Stream globals;
  // Flag 0x200 keeps the contexts, so the cache has to store them along with the symbol.
  globals.Add(SymbolDictionary, OneSymbolDictionary(0x200, rows));
  // The same header before code that decodes to nothing good, so only the cache can supply the symbol.
  Jbig2Stream spoilt;
  spoilt.Add(SymbolDictionary, DictionaryHeader(0x200, 1, 1) + Integers({{IADH, -1}}));
  // Numbering starts at 1 because the dictionary in the globals is segment 0, to which the text
  // region refers.
  Jbig2Stream page(1);
  page.Page(8, 8).Add(
      ImmediateText,
      RegionField(8, 8) + BigEndian(0x10, 2) + BigEndian(1) + Integers({{IADT, 0}, {IADT, 0}, {IAFS, 0}}), {0});

  ICodec_Jbig2Module::CacheSlot cache;
  CCodec_Jbig2Module::GetSymbolDictCache(cache);
  // The key goes with the globals. Decoding the spoilt ones correctly proves that the symbol came
  // from the cache.
  const auto decodes = [&](const Jbig2Stream& shared, uint32_t key) {
    return DecodeJbig2Embedded({AsBytes(page.Embedded()), AsBytes(shared.Embedded()), key}, 8, 8, cache) ==
           Unpack({AsBytes(rows), 8, 8, 1});
  };
  // With key 0 nothing is cached, so the spoilt globals fail right after the good ones.
  EXPECT_TRUE(decodes(globals, 0));
  EXPECT_FALSE(decodes(spoilt, 0));
  EXPECT_TRUE(decodes(globals, 7));
  EXPECT_TRUE(decodes(globals, 8));
  EXPECT_TRUE(decodes(spoilt, 7));

  const CJBig2_SymbolDict* cached = cache->Find({7, 11});
  ASSERT_TRUE(cached && cached->retained_contexts);
  // A copy has to bring its own contexts with the same contents.
  const CJBig2_SymbolDict hit = cached->DeepCopy().value();
  EXPECT_TRUE(std::ranges::equal(hit.retained_contexts->generic, cached->retained_contexts->generic));
  // Template 0 has 16 pixels and thus 65536 contexts. Fewer untouched ones show that the state
  // after decoding was kept, not a blank set.
  EXPECT_LT(std::ranges::count(hit.retained_contexts->generic, JBig2ArithCtx{}), 65536);

  // The third key pushes out 7, the oldest entry, even though it was used last: a hit does not
  // renew an entry. The failed decode that follows must not be stored, or 8 would be gone as well.
  EXPECT_TRUE(decodes(globals, 9));
  EXPECT_FALSE(decodes(spoilt, 7));
  EXPECT_TRUE(decodes(spoilt, 8));
}

TEST(Jbig2Module, EmbeddedStreamsFillTheCallersRowsAndReportTheirSegments) {
  Jbig2Stream stream;
  stream.Add(SymbolDictionary, OneSymbolDictionary(0, "x"));
  // Taken before the page is added, so it holds the dictionary's segment alone.
  const std::string global_segment = stream.Embedded();
  stream.Page(2, 2, 0x04);
  const std::string file = stream.File();

  CCodec_Jbig2Module module;
  ICodec_Jbig2Module::CacheSlot cache;
  std::vector<uint8_t> rows(9, 0x5A);
  // Twenty columns need three bytes a row. The page claims 2 by 2, but all rows of the caller have
  // to be filled, and the 0x5A shows any byte that was missed.
  const Jbig2Destination destination = {20, 3, 3, rows};
  const auto context = module.CreateDecodeContext();
  EXPECT_EQ(module.StartDecodeEmbedded(nullptr, cache, {}, destination, nullptr), Jbig2Progress::NoContext);
  // The data is a whole file with its header, which embedded decoding must skip.
  ASSERT_EQ(module.StartDecodeEmbedded(context.get(), cache, {AsBytes(file)}, destination, nullptr),
            Jbig2Progress::Finished);
  // Continuing after the end does no harm and reports the same result.
  EXPECT_EQ(module.ContinueDecode(context.get(), nullptr), Jbig2Progress::Finished);
  EXPECT_EQ(rows, std::vector<uint8_t>(9, 0));
  const Jbig2SegmentData segments = module.GetPageInfo(context.get()).value();
  EXPECT_EQ(AsText(segments.global_segment), global_segment);
  EXPECT_EQ(AsText(segments.all_segments), stream.Embedded());

  // The text is too short to hold a segment. That is not an error but a white page, which must
  // also overwrite the black left from before.
  EXPECT_TRUE(module.DecodeEmbedded({AsBytes("ten bytes.")}, destination));
  EXPECT_EQ(rows, std::vector<uint8_t>(9, 0xFF));
  // Four rows of three bytes need 12, and the buffer has 9.
  EXPECT_FALSE(module.DecodeEmbedded({AsBytes(stream.Embedded())}, {20, 4, 3, rows}));
  // Bare segments lack the file header that DecodeFile requires.
  EXPECT_FALSE(module.DecodeFile(*QxCreateMemoryReader(AsBytes(stream.Embedded()))));
}

// Some writers embed a whole file; only one of a single page in sequence can be taken for bare segments.
TEST(Jbig2Module, SkipsOnlyTheHeaderOfAFileOfOneSequentialPage) {
  Jbig2Stream stream;
  stream.Page(8, 2, 0x04);
  const Picture black = {8, 2, 1, std::vector<uint8_t>(16, 0)};
  const auto decode = [&](int flags, int page_count) {
    const std::string data = AsText(jbig2::kFileId) + BigEndian(flags, 1) + BigEndian(page_count) + stream.Embedded();
    return DecodeJbig2Embedded({AsBytes(data)}, 8, 2);
  };
  // Flag 1 means that segments and their data follow in sequence. Clearing it, or stating two
  // pages, must stop the header from being skipped.
  EXPECT_TRUE(decode(1, 1) == black);
  EXPECT_FALSE(decode(0, 1) == black);
  EXPECT_FALSE(decode(1, 2) == black);
}

TEST(Jbig2Module, FailsOrIsRightWhenMemoryIsShort) {
  std::mt19937 random;
  Jbig2Stream stream;
  const int symbol_count = AddHuffmanDictionary(stream, random, 0);
  stream.Page(200, 50).Add(ImmediateText, HuffmanTextRegion(symbol_count, 0), {0});
  stream.Add(ImmediateGeneric, RegionField(99, 20) + '\0' + kNominal + RandomCode(random, 99));
  stream.Add(ImmediateRefinement, RegionField(50, 30) + '\1' + RandomCode(random, 99));
  const Jbig2Source source = {AsBytes(stream.Embedded())};
  // Decoded before any heap fails, as the measure for all runs below.
  const Picture expected = DecodeJbig2Embedded(source, 200, 50);
  // An empty picture is what a failed decode gives, so the reference must not be one.
  ASSERT_EQ(expected.width, 200);
  for (unsigned seed = 1; seed <= 200; ++seed) {
    FailingHeap heap(40, seed);
    const Picture picture = DecodeJbig2Embedded(source, 200, 50);
    // The decode has to be over before the heap is asked whether it refused an allocation. If it
    // did, the result must be the empty picture; if not, the full one. A picture with missing
    // parts is wrong in both cases.
    EXPECT_TRUE(picture == (heap.TakeFailure() ? Picture() : expected)) << seed;
  }
}

}  // namespace
}  // namespace test
