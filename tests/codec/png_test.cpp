/*
 * Checks the PNG module against ImageMagick in both directions. Files that ImageMagick makes are
 * decoded by the pull decoder, by the push parser that fills a Collector, and in some tests by the
 * halvane-probe program, and each result is compared with ImageMagick's samples as blue, green,
 * red, alpha. Bitmaps that the module encodes go back through ImageMagick or through the module's
 * own decoder. The remaining tests pin down attributes, memory use and the exact error texts. The
 * fixture's module is shared within a test, so its last error and a pending ICC profile carry over
 * from one call to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "codec/dib_attribute.h"
#include "codec/png/png_module.h"
#include "core/io/memory_stream.h"
#include "core/memory/memory_manager.h"
#include "tests/codec/decoding.h"
#include "tests/support/bitmap_picture.h"
#include "tests/support/locations.h"

namespace {

using namespace test;

// Collects an image as blue, green, red, alpha.
struct Collector : PngReceiver {
  // Runs before any row is asked for, since GetRowBuffer relies on the sizes set here. Writing
  // RgbAlpha into the header asks the parser for four bytes a pixel, whatever the file holds.
  bool OnHeader(PngHeader& header) override {
    row_size = header.width * 4;
    pixels.resize(row_size * header.height);
    header.color_type = PngColorType::RgbAlpha;
    return accepts_header;
  }
  bool GetRowBuffer(uint32_t row, int, std::span<uint8_t>& buffer) override {
    // The pass is ignored, so all passes of an interlaced image build up the same row. The
    // shortfall shortens the span but not the distance between rows.
    buffer = std::span(pixels).subspan(row * row_size, row_size - shortfall);
    return true;
  }
  void OnRowDone(uint32_t, int) override {}

  bool accepts_header = true;
  size_t shortfall = 0;
  size_t row_size = 0;
  std::vector<uint8_t> pixels;
};

class Png : public testing::Test {
 protected:
  static std::string MagickBgra(const std::string& file) {
    return ToolOutput({"convert", "png:-", "-depth", "8", "bgra:-"}, file);
  }

  // ImageMagick rounds 16-bit samples, where we cut them.
  static bool Alike(std::span<const uint8_t> ours, const std::string& theirs) {
    // Sequences of different length are unequal, so a missing row fails too. The 16-bit sample
    // 0x12FF is cut to 0x12 but rounded to 0x13, hence the tolerance of one.
    return std::ranges::equal(ours, AsBytes(theirs), [](int a, int b) { return std::abs(a - b) <= 1; });
  }

  // True means that no piece was refused, not that the image is complete, so callers compare the
  // pixels as well.
  bool Feed(const std::string& file, Collector& collector, CQX_DIBAttribute* attribute = nullptr) {
    const auto context = png.Start(collector);
    png.SetApplyGamma(*context, false);
    // Pieces of five bytes split the eight-byte signature and the chunk headers between calls, so
    // the parser has to keep its state. The last piece may be shorter.
    for (size_t at = 0; at < file.size(); at += 5) {
      if (!png.Input(*context, AsBytes(file.substr(at, 5)), attribute))
        return false;
    }
    return true;
  }

  std::string Encode(const PngEncodeOptions& options = {}) {
    return TextOr(png.EncodeToMemory(*ToBitmap(picture), options));
  }
  std::string Error() const { return png.GetLastError(); }

  CCodec_PngModule png;
  const Picture picture = GradientPicture(19, 13, 3);
};

TEST_F(Png, CorpusMatchesImageMagick) {
  SKIP_WITHOUT_CORPUS();
  for (const std::string& path : CorpusFiles("images", ".png")) {
    // A new folder for each file keeps an earlier out.pam from passing for this file's result.
    const ScratchFolder folder;
    const ToolResult theirs = RunTool({"convert", path, "-depth", "8", "bgra:-"});
    const ToolResult ours = RunTool({ProgramPath("halvane-probe"), "decode", path, folder.Path("out.pam")});
    // The comparison is between an int and a bool, so where ImageMagick fails the probe must exit
    // with exactly 1; a crash with another code does not count as a refusal.
    ASSERT_EQ(ours.exit_code, theirs.exit_code != 0) << path;
    if (ours.exit_code != 0)
      continue;
    EXPECT_TRUE(Alike(AsBytes(ToolOutput({"convert", folder.Path("out.pam"), "bgra:-"})), theirs.out)) << path;
    Collector collector;
    // The same file also goes through the push parser, which the probe's result alone would not
    // vouch for.
    EXPECT_TRUE(Feed(ReadWholeFile(path), collector) && Alike(collector.pixels, theirs.out)) << path;
  }
}

TEST_F(Png, EveryColorTypeMatchesImageMagick) {
  const std::vector<std::string> recipes[] = {
      {"-alpha", "off", "-monochrome", "png:-"},
      {"-alpha", "off", "-colorspace", "gray", "-depth", "4", "png:-"},
      {"-colorspace", "gray", "-interlace", "png", "png:-"},
      {"-channel", "A", "-threshold", "50%", "+channel", "png8:-"},
      {"-interlace", "png", "png24:-"},
      {"png32:-"},
      {"png48:-"},
      {"png64:-"},
  };
  for (std::vector<std::string> command : recipes) {
    SCOPED_TRACE(testing::PrintToString(command));
    // Without these chunks the file gives neither side cause to adjust colours, so the samples can
    // be compared directly.
    command.insert(command.begin(), {"convert", "pam:-", "-define", "png:exclude-chunks=bKGD,gAMA,cHRM,sRGB"});
    const std::string file = ToolOutput(command, ToPam(GradientPicture(19, 13, 4)));
    const std::string expected = MagickBgra(file);
    Collector collector;
    EXPECT_TRUE(Feed(file, collector) && Alike(collector.pixels, expected));

    const auto decoder = png.CreateDecoderFromMemory(AsBytes(file));
    // Together these bring each recipe's colour type and depth to 8-bit blue, green, red, with
    // alpha where the file has transparency.
    decoder->SetTransforms({.strip_16_bits = true,
                            .expand_palette = true,
                            .gray_to_rgb = true,
                            .bgr = true,
                            .transparency_to_alpha = true});
    // Files without transparency get an opaque fourth byte, which is what ImageMagick writes for
    // them in bgra.
    decoder->SetFiller(PngFillerPosition::After, 0xFF);
    decoder->SetGamma(2.2);
    // The settings count from here on, and the row size must be asked for afterwards: 19 pixels of
    // four bytes make 76.
    ASSERT_TRUE(decoder->ApplyTransforms());
    EXPECT_TRUE(Alike(decoder->ReadImage(), expected));
    // Each of these restarts the decoding.
    std::vector<uint8_t> row(decoder->GetRowSize());
    for (const int line : {12, 3, 0}) {
      // Only after the last pass is a row of an interlaced image whole. With a single pass this is
      // pass 0.
      ASSERT_TRUE(decoder->ReadRow(decoder->GetPassCount() - 1, line, row));
      EXPECT_TRUE(Alike(row, expected.substr(line * row.size(), row.size())));
    }
  }
}

// libpng expands a transparent colour to alpha along with samples of 2 to 8 bits; the others need asking.
TEST_F(Png, TransparentColorsBecomeAlphaInPieces) {
  // Colour type 0 is gray and 2 is RGB. Neither has an alpha channel, so the transparent colour
  // has to go into a tRNS chunk. The depths are 1, 16, 16 and 8 bits.
  const std::vector<std::string> recipes[] = {
      {"xc:white", "-fill", "black", "-draw", "rectangle 0,0 8,12", "-transparent", "black", "-define",
       "png:bit-depth=1", "-define", "png:color-type=0"},
      {"gradient:white-black", "-depth", "16", "-fill", "#101010", "-draw", "rectangle 0,0 4,4", "-transparent",
       "#101010", "-define", "png:bit-depth=16", "-define", "png:color-type=0"},
      {"gradient:red-blue", "-depth", "16", "-fill", "#102030", "-draw", "rectangle 0,0 4,4", "-transparent", "#102030",
       "-define", "png:bit-depth=16", "-define", "png:color-type=2"},
      {"gradient:red-blue", "-fill", "#102030", "-draw", "rectangle 0,0 4,4", "-transparent", "#102030", "-define",
       "png:color-type=2"},
  };
  for (std::vector<std::string> command : recipes) {
    SCOPED_TRACE(testing::PrintToString(command));
    command.insert(command.begin(), {"convert", "-size", "19x13"});
    command.insert(command.end(), {"-define", "png:exclude-chunks=bKGD,gAMA,cHRM,sRGB", "png:-"});
    const std::string file = ToolOutput(command);
    // Had ImageMagick stored the transparency in another way, the comparisons below would pass
    // without testing the expansion.
    ASSERT_NE(file.find("tRNS"), file.npos);
    const std::string expected = MagickBgra(file);
    ASSERT_NE(expected.find('\0'), expected.npos);
    Collector collector;
    EXPECT_TRUE(Feed(file, collector) && Alike(collector.pixels, expected));
    const ScratchFolder folder;
    ToolOutput({ProgramPath("halvane-probe"), "decode", folder.Write("in.png", file), folder.Path("out.pam")});
    EXPECT_TRUE(Alike(AsBytes(ToolOutput({"convert", folder.Path("out.pam"), "-depth", "8", "bgra:-"})), expected));
  }
}

// Stands behind the core heap for its scope and remembers the largest request.
struct LargestRequest final : IQX_SystemAllocator {
  // The member initialisers run before this body, so system already holds the previous allocator.
  // Fetching it after the switch would make this object forward to itself without end.
  LargestRequest() { QxGetMemoryManager()->SetSystemAllocator(*this); }
  // Blocks handed out meanwhile came from the previous allocator itself, so they can still be
  // freed after this.
  ~LargestRequest() { QxGetMemoryManager()->SetSystemAllocator(system); }

  void* Alloc(size_t size, uint32_t flags) override {
    largest = std::max(largest, size);
    return system.Alloc(size, flags);
  }
  void* Realloc(void* block, size_t size, uint32_t flags) override {
    largest = std::max(largest, size);
    return system.Realloc(block, size, flags);
  }
  void Free(void* block, uint32_t flags) override { system.Free(block, flags); }

  IQX_SystemAllocator& system = QxGetMemoryManager()->GetSystemAllocator();
  size_t largest = 0;
};

// libpng warns of a text chunk beyond its limit, and would then take the memory that the chunk claims.
TEST_F(Png, AChunkThatClaimsAGigabyteTakesNoSuchMemory) {
  // The signature takes 8 bytes, the length and type of IHDR 8, its data 13 and its checksum 4,
  // which makes 33.
  constexpr size_t kHeaderEnd = 8 + 8 + 13 + 4;
  // The chunk claims 0x40000000 bytes, one gigabyte, but only twelve follow its type. The explicit
  // length of 20 is needed because the literal contains zero bytes.
  const std::string file =
      ToolOutput({"convert", "-size", "4x4", "xc:red", "png:-"}).substr(0, kHeaderEnd) + std::string(
                                                                                             "\x40\0\0\0iTXt"
                                                                                             "key\0\0\0\0\0text",
                                                                                             20);
  const LargestRequest heap;
  EXPECT_FALSE(png.CreateDecoderFromMemory(AsBytes(file)));
  EXPECT_LT(heap.largest, size_t{1} << 30);
}

TEST_F(Png, ImageMagickReadsEveryFormatThatWeWrite) {
  const auto source = ToBitmap(GradientPicture(19, 13, 4));
  for (const QxPixelFormat format : {QxFormatArgb, QxFormatRgb32, QxFormatRgb, QxFormat8bppGray, QxFormat8bppRgb}) {
    const auto bitmap = source->CloneConvert(format);
    // The expectation is taken from the converted bitmap, not from the source, because gray and
    // palette formats have already lost colour or alpha by then.
    const auto expected = bitmap->CloneConvert(QxFormatArgb);
    const PngEncodeOptions options = {.interlace = format == QxFormatRgb, .filters = PngEncodeOptions::kFilterSub};
    EXPECT_TRUE(MagickBgra(TextOr(png.EncodeToMemory(*bitmap, options))) ==
                AsText({expected->GetBuffer(), 19 * 13 * 4}))
        << format;
  }
  const auto bilevel = CQX_DIBitmap::Make(2, 1, QxFormat1bppRgb);
  // The highest bit is the leftmost pixel: 0x40 is 01 in its top two bits, so black comes first
  // and then white.
  bilevel->GetBuffer()[0] = 0x40;
  EXPECT_EQ(ToHex(AsBytes(MagickBgra(TextOr(png.EncodeToMemory(*bilevel))))), "000000ffffffffff");
  // Only entry 1 changes. 0xFF010203 is alpha, red, green, blue, and so reads 030201ff in bgra
  // order.
  bilevel->SetPaletteEntry(1, 0xFF010203);
  const std::string indexed = TextOr(png.EncodeToMemory(*bilevel));
  EXPECT_EQ(ToHex(AsBytes(MagickBgra(indexed))), "000000ff030201ff");
  EXPECT_EQ(png.CreateDecoderFromMemory(AsBytes(indexed))->GetPalette()[1].blue, 3);
}

TEST_F(Png, AlphaIsLaidOverTheBackground) {
  const std::string file = TextOr(png.EncodeToMemory(*CQX_DIBitmap::Make(1, 1, QxFormatArgb)));
  const auto decoder = png.CreateDecoderFromMemory(AsBytes(file));
  EXPECT_EQ(ToHex(decoder->ReadImage()), "00000000");
  // With no background set, the transparent pixel turns white and the alpha byte goes away.
  ASSERT_TRUE(decoder->ApplyTransforms());
  EXPECT_EQ(ToHex(decoder->ReadImage()), "ffffff");
  // The output 10 20 30 starts with bits 8 to 15 of this value and ends with bits 24 to 31; the
  // lowest byte does not appear.
  decoder->SetBackground(0x30201000);
  ASSERT_TRUE(decoder->ApplyTransforms());
  EXPECT_EQ(ToHex(decoder->ReadImage()), "102030");
}

TEST_F(Png, AttributesSurviveAndTheProfileIsUsedOnce) {
  CQX_DIBAttribute written;
  written.x_density = written.y_density = 300;
  written.density_unit = DensityUnit::PerInch;
  written.author = "Ada";
  written.SetTimeText("a text of twenty bytes");
  const std::string profile = ReadWholeFile("/usr/share/color/icc/sRGB.icc");
  // The profile waits in the module for the next encoding and is spent by it, so the Encode call
  // with attributes must come first. The plain one after it has no iCCP chunk.
  ASSERT_TRUE(png.SetIccProfile(AsBytes(profile)));
  const std::string file = Encode({.attribute = &written});
  EXPECT_TRUE(ToolOutput({"convert", "png:-", "icc:-"}, file) == profile);
  EXPECT_EQ(Encode().find("iCCP"), std::string::npos);

  CQX_DIBAttribute pulled, pushed;
  ASSERT_TRUE(png.CreateDecoderFromMemory(AsBytes(file), &pulled));
  Collector collector;
  // The push parser has to deliver the attributes even though the receiver turns the header down.
  collector.accepts_header = false;
  EXPECT_FALSE(Feed(file, collector, &pushed));
  EXPECT_EQ(Error(), "Read Header Callback Error");
  for (const CQX_DIBAttribute* read : {&pulled, &pushed}) {
    // PNG stores density per metre: 300 / 0.0254 is 11811.02, kept as 11811.
    EXPECT_EQ(std::tuple(read->x_density, read->density_unit), std::tuple(11811, DensityUnit::PerMetre));
    EXPECT_EQ(read->author, "Ada");
    // The time text is cut to 20 bytes, so the final "es" is lost.
    EXPECT_EQ(read->TimeText(), "a text of twenty byt");
  }

  std::string timed = file;
  // Offset 33 is just behind IHDR. The inserted tIME chunk has 7 bytes of data, beginning with the
  // year 0x07e8, 2024, and ends with its checksum.
  timed.insert(33, AsText(FromHex("00000007 74494d45 07e8 01 02 03 04 05 b7ea5da6")));
  ASSERT_TRUE(png.CreateDecoderFromMemory(AsBytes(timed), &pulled));
  // The chunk wins over the time text still in the file, and single digits are padded with a
  // blank.
  EXPECT_EQ(pulled.TimeText(), "2024: 1: 2  3: 4: 5");
}

TEST_F(Png, ReadingFailuresAreNamed) {
  const std::string file = Encode();
  // The first input is shorter than the eight-byte signature, the second is long enough but does
  // not match it, and the third breaks off inside IHDR.
  const std::pair<std::string, const char*> unopenable[] = {{"short", "Read Error"},
                                                            {"not a picture", "Not A PNG File"},
                                                            {file.substr(0, 20), "Read Error, Not Enough Buffer"}};
  for (const auto& [data, message] : unopenable) {
    EXPECT_FALSE(png.CreateDecoderFromMemory(AsBytes(data)));
    EXPECT_EQ(Error(), message);
  }
  EXPECT_FALSE(png.CreateDecoderFromPath("/absent.png"));
  EXPECT_EQ(Error(), "File Open Failed!");
  // The header is intact, so the decoder opens, but the cut reaches beyond the 12 bytes of IEND. A
  // failed read gives nothing rather than part of an image.
  EXPECT_TRUE(png.CreateDecoderFromMemory(AsBytes(file).first(file.size() - 30))->ReadImage().empty());

  const auto decoder = png.CreateDecoderFromMemory(AsBytes(file));
  std::vector<uint8_t> row(decoder->GetRowSize());
  const auto read = [&](int pass, int line, size_t shortfall = 0) {
    return decoder->ReadRow(pass, line, {row.data(), row.size() - shortfall}) ? "read" : Error();
  };
  EXPECT_EQ(read(0, 5), "read");
  // Asking for the same row twice running is refused once; the refusal clears the memory of it, so
  // the third request succeeds.
  EXPECT_EQ(read(0, 5), "The Same Scanline You Read Last Time");
  EXPECT_EQ(read(0, 5), "read");
  EXPECT_EQ(read(1, 0), "Error Input Pass Number");
  EXPECT_EQ(read(0, 13), "Error Input Line Number");
  EXPECT_EQ(read(0, 0, 1), "Input Buffer Should Not Null");

  Collector collector;
  // The callback still reports success, so the parser itself must notice that the span is one byte
  // too small.
  collector.shortfall = 1;
  EXPECT_FALSE(Feed(file, collector));
  EXPECT_EQ(Error(), "Ask Scanline buffer Callback Error");
}

TEST_F(Png, WritingFailuresAreNamedAndSpareTheFile) {
  const ScratchFolder folder;
  const std::string path = folder.Path("a.png");
  ToolOutput({ProgramPath("halvane-probe"), "encode", folder.Write("in.pam", ToPam(picture)), path});
  // The format has to be refused before the existing file is opened for writing; otherwise the
  // picture compared below would be gone.
  EXPECT_FALSE(png.EncodeToFile(*CQX_DIBitmap::Make(1, 1, QxFormatCmyk), path.c_str()));
  EXPECT_EQ(Error(), "Source DIB Format Error");
  EXPECT_EQ(AsText(png.CreateDecoderFromPath(path.c_str())->ReadImage()), AsText(picture.samples));

  EXPECT_FALSE(png.EncodeToFile(*ToBitmap(picture), folder.Path("absent/a.png").c_str()));
  EXPECT_EQ(Error(), "File Open Failed!");
  // Ten bytes hold the signature and only two bytes of the first chunk.
  std::vector<uint8_t> block(10);
  EXPECT_FALSE(png.Encode(*ToBitmap(picture), *QxCreateMemoryStream(block.data(), block.size())));
  EXPECT_EQ(Error(), "Write Error, Not Enough Buffer");
}

}  // namespace
