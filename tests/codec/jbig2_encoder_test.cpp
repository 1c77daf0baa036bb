/*
 * Draws black-and-white pages, encodes them and demands the same pixels back, even where lossless
 * coding was not asked for. Canvas supplies the bitmaps and ExpectExact sends one through both the
 * embedded and the standalone form. The results go to pdfimages and jbig2dec as well as to the
 * module's own decoder, so a mistake that the encoder and that decoder share still shows. Further
 * tests cover refused bitmaps, failing allocations, integer coding and the command line program.
 */
#include "codec/jbig2/jbig2_encoder.h"

#include "codec/jbig2/coding/arith_decoder.h"
#include "codec/jbig2/encoder/symbol_coding.h"
#include "tests/codec/jbig2_streams.h"
#include "tests/support/failing_heap.h"
#include "tests/support/locations.h"
#include "tests/support/test_pdf.h"

namespace test {
namespace {

// Rows whose padding is black, which no encoder may take for pixels.
class Canvas {
 public:
  // There is at least one spare bit after the last pixel, even when width is a multiple of 8:
  // width 8 gets 2 bytes and 8 padding bits, width 211 gets 27 bytes and 5. rows_ is sized from
  // pitch_, so pitch_ must stay declared before it.
  Canvas(int width, int height) : width_(width), height_(height), pitch_(width / 8 + 1), rows_(pitch_ * height) {
    Box(width, 0, static_cast<int>(pitch_) * 8 - width, height);
  }

  // Sets bits and leaves the others alone, so boxes may overlap. The caller must keep the box
  // inside the rows.
  void Box(int left, int top, int width, int height) {
    for (int y = top; y < top + height; ++y) {
      for (int x = left; x < left + width; ++x)
        rows_[y * pitch_ + x / 8] |= 0x80 >> x % 8;
    }
  }

  // An L; two of different kinds are too unlike to share a class.
  void Letter(int kind, int x, int y) {
    // kind % 3 picks the stem's height and kind / 3 the foot's width. Kind 7 has a stem 8 high and
    // a foot 10 wide on rows y + 6 and y + 7, level with the stem's end.
    Box(x, y, 2, 5 + 3 * (kind % 3));
    Box(x, y + 3 + 3 * (kind % 3), 4 + 3 * (kind / 3), 2);
  }

  Jbig2Bitmap Bitmap() const { return {rows_, width_, height_, pitch_}; }

 private:
  int width_;
  int height_;
  size_t pitch_;
  std::vector<uint8_t> rows_;
};

// Letters that touch all four edges.
Canvas TextPage(int kinds, int seed = 1) {
  std::mt19937 random(seed);
  Canvas page(211, 140);
  for (int y = 0; y < 120; y += 17) {
    // With up to 12 kinds a letter is at most 13 wide and 11 high, so steps of at least 15 across
    // and 17 down, with shifts of up to 3, keep neighbours apart. The first row is not shifted, so
    // that it touches the top.
    for (int x = 0; x < 190; x += 15 + random() % 9)
      page.Letter(random() % kinds, x, y + (y ? random() % 4 : 0));
  }
  // Kind 0 is 4 wide and 5 high, which ends it exactly in the last column, 210, and the last row,
  // 139.
  page.Letter(0, 207, 135);
  return page;
}

Picture ExtractWithPdfimages(const Jbig2Encoded& encoded, const Jbig2Bitmap& bitmap) {
  const std::string entries = "/Subtype/Image/ColorSpace/DeviceGray/BitsPerComponent 1/Filter/JBIG2Decode/Width " +
                              std::to_string(bitmap.width) + "/Height " + std::to_string(bitmap.height) +
                              (encoded.globals.empty() ? "" : "/DecodeParms<</JBIG2Globals 6 0 R>>");
  const ScratchFolder folder;
  // The image has to come out as object 5 and the globals as object 6, so the order of the streams
  // matters. Empty globals are still written, but nothing refers to them.
  const std::string pdf = BuildPdf(
      OnePageObjects("/I Do", "/Resources<</XObject<</I 5 0 R>>>>",
                     {StreamObject(entries, AsText(encoded.data)), StreamObject("", AsText(encoded.globals))}));
  ToolOutput({"pdfimages", folder.Write("in.pdf", pdf), folder.Path("image")});
  return ParsePicture(folder.Read("image-000.pbm"));
}

void ExpectExact(const Canvas& page, bool use_kit, bool lossless, bool has_globals) {
  const Jbig2Bitmap bitmap = page.Bitmap();
  const Picture expected = Unpack(bitmap);
  const auto encoder = ICodec_Jbig2Encoder::Create(use_kit);
  const Jbig2Encoded embedded = encoder->Encode(bitmap, {.lossless = lossless}).value();
  EXPECT_EQ(!embedded.globals.empty(), has_globals);
  EXPECT_TRUE(ExtractWithPdfimages(embedded, bitmap) == expected);
  EXPECT_TRUE(DecodeJbig2Embedded({embedded.data, embedded.globals}, bitmap.width, bitmap.height) == expected);

  const Jbig2Encoded parts = encoder->Encode(bitmap, {.embedded = false, .lossless = lossless}).value();
  // The kit's parts need a file header put before them: the id, a flags byte of 1 for sequential
  // order, and a page count of 1.
  const std::string header = use_kit ? AsText(jbig2::kFileId) + "\1" + BigEndian(1) : "";
  EXPECT_TRUE(DecodeWithJbig2dec(header + AsText(parts.globals) + AsText(parts.data)).at(0) == expected);
}

TEST(Jbig2Encoder, GenericRegionsAreExact) {
  std::mt19937 random;
  Canvas noise(333, 200);
  for (int i = 0; i < 9000; ++i)
    noise.Box(random() % 330, random() % 150, 1 + random() % 4, 1);
  noise.Box(0, 170, 200, 20);
  for (const Canvas& page : {noise, TextPage(12), Canvas(1, 1)}) {
    // Neither call may produce globals: the first encoder because it is told to be lossless, the
    // kit even when it is not.
    ExpectExact(page, false, true, false);
    ExpectExact(page, true, false, false);
  }
}

TEST(Jbig2Encoder, SymbolsLandInTheirPlaces) {
  ExpectExact(TextPage(12), false, false, true);
  ExpectExact(TextPage(1), false, false, true);
}

TEST(Jbig2Encoder, PagesThatSymbolsCannotCodeAreKeptExactly) {
  Canvas wide(10010, 20);
  wide.Letter(0, 5, 5);
  ExpectExact(wide, false, false, true);
  // The bar covers columns 3 to 10002 of row 1, clear of the letter that starts at row 5. It alone
  // turns a page coded with globals into one without.
  wide.Box(3, 1, 10000, 1);
  ExpectExact(wide, false, false, false);
  ExpectExact(Canvas(50, 50), false, false, false);
}

TEST(Jbig2Encoder, PagesShareTheClassesThatRepeat) {
  Canvas pages[] = {TextPage(3, 1), TextPage(6, 2)};
  // The bars lie below the text rows, which end by row 132, and differ in size, so neither shape
  // repeats, while the corner letter is on both pages.
  pages[0].Box(30, 137, 60, 2);
  pages[1].Box(30, 137, 90, 3);
  // Pages are all added before PagesComplete, whose bytes open the file; the produced pages follow
  // in the order they were added.
  Jbig2EncContext context = Jbig2EncContext::Create(0.85f, 0.9f, {}, true).value();
  for (const Canvas& page : pages)
    ASSERT_TRUE(context.AddPage(page.Bitmap()));
  std::string file = AsText(context.PagesComplete().value());
  for (size_t i = 0; i < std::size(pages); ++i)
    file += AsText(context.ProducePage(i).value());
  EXPECT_TRUE(DecodeWithJbig2dec(file) == std::vector({Unpack(pages[0].Bitmap()), Unpack(pages[1].Bitmap())}));
}

TEST(Jbig2Encoder, ChecksTheBitmapAndWritesTheResolution) {
  const uint8_t rows[4] = {};
  for (const bool use_kit : {false, true}) {
    const auto encoder = ICodec_Jbig2Encoder::Create(use_kit);
    // In turn: no height, a negative height, 9 pixels in a pitch of 1 byte, 5 rows in 4 bytes, and
    // no rows at all.
    for (const Jbig2Bitmap& bad :
         {Jbig2Bitmap{rows, 8, 0, 1}, {rows, 8, -1, 1}, {rows, 9, 2, 1}, {rows, 8, 5, 1}, {{}, 8, 1, 1}})
      EXPECT_FALSE(encoder->Encode(bad, {}));
    // The first segment's header takes 11 bytes (number 4, type 1, references 1, page 1, length
    // 4), and the page information after it takes 19.
    const auto page_information = [&](Jbig2Resolution preferred) {
      const Jbig2EncodeOptions options = {.resolution = {1, 2}, .resolution_override = preferred};
      return AsText(encoder->Encode({rows, 8, 4, 1}, options).value().data).substr(11, 19);
    };
    // An override without a negative part replaces both values, zero included: 300 is 0x12C. With
    // a -1 in it, the bitmap's own 1 and 2 are written instead.
    EXPECT_EQ(page_information({300, 0}), AsText(FromHex("00000008 00000004 0000012C 00000000 01 0000")));
    EXPECT_EQ(page_information({300, -1}), AsText(FromHex("00000008 00000004 00000001 00000002 01 0000")));
  }
}

TEST(Jbig2Encoder, FailsOrIsRightWhenMemoryIsShort) {
  const Canvas page = TextPage(12);
  const auto encoder = ICodec_Jbig2Encoder::Create(true);
  const std::string expected = AsText(encoder->Encode(page.Bitmap(), {}).value().data);
  for (unsigned seed = 1; seed <= 100; ++seed) {
    const FailingHeap heap(12, seed);
    // The encoder is reused after failures, so a failed call must leave nothing behind that
    // changes a later result.
    const std::optional<Jbig2Encoded> encoded = encoder->Encode(page.Bitmap(), {});
    EXPECT_TRUE(!encoded || AsText(encoded->data) == expected) << seed;
  }
}

TEST(Jbig2Arithmetic, IntegersComeBackFromBothEndsOfEveryRange) {
  std::vector<std::optional<int>> values = {0, std::nullopt};
  // Both ends of the ranges that the integer code splits magnitudes into, such as 4 to 19 and 20
  // to 83, with either sign.
  for (const int magnitude : {1, 3, 4, 19, 20, 83, 84, 339, 340, 4435, 4436, 2'000'000'000})
    values.insert(values.end(), {magnitude, -magnitude});
  Jbig2ArithEncoder encoder;
  // One past the largest magnitude must write nothing: the decoder below expects 0 first, and
  // stray bits would upset the values after it.
  encoder.EncodeInt(jbig2::IntegerKind::IADS, 2'000'000'001);
  for (const std::optional<int>& value : values)
    value ? encoder.EncodeInt(jbig2::IntegerKind::IADS, *value) : encoder.EncodeOOB(jbig2::IntegerKind::IADS);
  encoder.Flush();
  CQX_ByteBuffer code;
  encoder.CopyOut(code);
  EXPECT_TRUE(AsText(code).ends_with("\xFF\xAC"));

  CJBig2_ArithDecoder decoder(code);
  // One integer decoder serves the whole list, since its statistics must adapt in step with the
  // encoder's.
  CJBig2_ArithIntDecoder integers;
  for (const std::optional<int>& value : values)
    EXPECT_EQ(integers.Decode(decoder), value);
}

TEST(Jbig2Probe, EncodesAndDecodes) {
  const ScratchFolder folder;
  const Picture page = Unpack(TextPage(12).Bitmap());
  ToolOutput({ProgramPath("halvane-probe"), "encode", folder.Write("in.pam", ToPam(page)), folder.Path("page.jb2")});
  ToolOutput({ProgramPath("halvane-probe"), "decode", folder.Path("page.jb2"), folder.Path("out.pam")});
  EXPECT_TRUE(ParsePicture(folder.Read("out.pam")) == page);
}

}  // namespace
}  // namespace test
