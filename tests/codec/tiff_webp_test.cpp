/*
 * Checks the TIFF and WebP codecs against files and pixels that ImageMagick and other command-line
 * tools produce. In the TIFF tests, Encode turns bitmaps into the bytes of a file, Open makes a
 * context over such bytes, and Decode reads one frame of that context into a new bitmap, so a test
 * has to call Open before Decode. RowsOf turns the pixels into text that can be compared. The WebP
 * tests use their module directly, without a fixture.
 */
#include <gtest/gtest.h>

#include "codec/dib_attribute.h"
#include "codec/tiff/tiff_module.h"
#include "codec/webp/webp_module.h"
#include "color/cmyk.h"
#include "core/io/memory_stream.h"
#include "tests/codec/magick.h"

namespace {

using namespace test;

// Takes only the first RowBytes() bytes of each scanline, so whatever the pitch adds after the
// pixels has no part in a comparison.
std::string RowsOf(const CQX_DIBitmap& bitmap) {
  std::string rows;
  for (int y = 0; y < bitmap.GetHeight(); ++y)
    rows += AsText({bitmap.GetScanline(y), RowBytes(bitmap.GetFormat(), bitmap.GetWidth())});
  return rows;
}

class Tiff : public testing::Test {
 protected:
  // Returns an empty string when the module refuses the bitmaps. The one attribute pointer, null
  // by default, goes in as a list of length one, however many bitmaps there are.
  std::string Encode(const std::vector<const CQX_DIBSource*>& bitmaps, const CQX_DIBAttribute* attribute = nullptr) {
    const auto output = QxCreateMemoryStream(true);
    if (!tiff.EncodeFrames(*output, bitmaps, {&attribute, 1}))
      return "";
    return AsText({output->GetFirstBlock(), static_cast<size_t>(output->GetSize())});
  }

  // Throws instead of returning null, so callers can use the reference at once. That reference
  // holds until the next Open, which destroys the context.
  CCodec_TiffContext& Open(const std::string& content) {
    // The old context goes first, because it was made over the stream, and the stream over the
    // bytes in file, both of which are replaced next.
    context.reset();
    file = content;
    stream = QxCreateMemoryReader(AsBytes(file));
    context = tiff.CreateDecoder(*stream);
    return context ? *context : throw std::runtime_error("not opened");
  }

  // Only LoadFrameInfo is told the frame, so it has to run before tiff.Decode, which works on
  // whatever frame the context is at. A frame that does not exist throws from value(), while a
  // format that the codec refuses for this frame gives null.
  std::unique_ptr<CQX_DIBitmap> Decode(QxPixelFormat format, uint16_t frame = 0) {
    const TiffFrameInfo info = tiff.LoadFrameInfo(*context, frame).value();
    auto bitmap = CQX_DIBitmap::Make(static_cast<int>(info.width), static_cast<int>(info.height), format);
    return tiff.Decode(*context, *bitmap) ? std::move(bitmap) : nullptr;
  }

  // Leaves the content in the scratch folder as a.tif, where a test can go on to read single pages
  // of it with ImageMagick.
  std::string Describe(const std::string& content) { return ToolOutput({"tiffinfo", folder.Write("a.tif", content)}); }

  ScratchFolder folder;
  CCodec_TiffModule tiff;
  std::string file;
  ReleasePtr<IQX_FileRead> stream;
  // Declared last and so destroyed first, before the stream and the bytes that it was made over.
  ICodec_TiffModule::ContextPtr context;
};

TEST_F(Tiff, CorpusDecodesAsInImageMagick) {
  SKIP_WITHOUT_CORPUS();
  for (const std::string& path : CorpusFiles("images", ".tiff")) {
    // ImageMagick refuses that one.
    if (path.ends_with("invalid_tag.tiff"))
      continue;
    EXPECT_EQ(DistanceFromMagick(path), 0) << path;
  }
}

TEST_F(Tiff, PagesReadBackExactly) {
  const std::vector<NoiseBitmap> pages = NoiseOfEveryKind();
  std::vector<const CQX_DIBSource*> bitmaps;
  for (const NoiseBitmap& page : pages)
    bitmaps.push_back(page.bitmap.get());
  const std::string profile = ReadWholeFile("/usr/share/color/icc/sRGB.icc");
  tiff.SetIccProfile(AsBytes(profile));
  tiff.SetKeepCmyk(Open(Encode(bitmaps)), true);
  const std::string description = Describe(file);
  EXPECT_NE(description.find("Page Number: 8-8"), description.npos);
  // The last mention of a profile comes before the second page, so only the first page carries
  // one. With no profile at all, rfind gives npos, and the check fails too.
  EXPECT_LT(description.rfind("ICC Profile"), description.find("Page Number: 2-8"));
  ASSERT_EQ(tiff.GetFrameCount(*context), pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    const CQX_DIBitmap& original = *pages[i].bitmap;
    EXPECT_EQ(
        Distance(MagickSamples(folder.Path("a.tif[" + std::to_string(i) + "]"), pages[i].layout), pages[i].samples), 0)
        << i;
    const auto ours = Decode(original.GetFormat(), static_cast<uint16_t>(i));
    ASSERT_TRUE(ours) << i;
    // Rgb32 pages are let off the byte comparison, so ImageMagick's samples above are their only
    // check.
    EXPECT_TRUE(original.GetFormat() == QxFormatRgb32 || RowsOf(*ours) == RowsOf(original)) << i;
    EXPECT_TRUE(!original.HasPalette() || std::ranges::equal(ours->GetPalette(), original.GetPalette())) << i;
  }
  // The eight pages are frames 0 to 7, which makes 8 the first one past the end.
  EXPECT_FALSE(tiff.LoadFrameInfo(*context, 8));
  EXPECT_EQ(Encode({CQX_DIBitmap::Make(4, 4, QxFormat8bppMask).get()}), "");
}

TEST_F(Tiff, RowReadersTakeOnlyTheirOwnKind) {
  const Picture picture = GradientPicture(13, 7, 3);
  Open(MagickFile(picture, {"-colors", "12", "-type", "palette", "-depth", "4", "tiff:-"}));
  EXPECT_EQ(RowsOf(*Decode(QxFormat8bppRgb)->CloneConvert(QxFormatRgb)),
            RowsOf(*Decode(QxFormatRgb32)->CloneConvert(QxFormatRgb)));
  EXPECT_FALSE(Decode(QxFormatRgb) || Decode(QxFormat1bppRgb));
  Open(MagickFile(picture, {"-type", "truecolor", "-depth", "4", "tiff:-"}));
  EXPECT_FALSE(Decode(QxFormatRgb));

  Open(MagickFile(picture, {"-colorspace", "cmyk", "-depth", "8", "-interlace", "plane", "tiff:-"}));
  const std::string inks = MagickSamples(folder.Write("inks.tif", file), "cmyk");
  // Bytes in the order blue, green, red and 255: the call below gets first[2] for red and first[0]
  // for blue. Until SetKeepCmyk is called, a CMYK bitmap receives such converted colours, and
  // afterwards the inks themselves.
  std::array<uint8_t, 4> first{0, 0, 0, 255};
  QxCmykToRgb(inks[0], inks[1], inks[2], inks[3], first[2], first[1], first[0]);
  EXPECT_EQ(RowsOf(*Decode(QxFormatCmyk)).substr(0, 4), AsText(first));
  tiff.SetKeepCmyk(*context, true);
  EXPECT_EQ(RowsOf(*Decode(QxFormatCmyk)), inks);
}

// Image editors write an index with an unassociated alpha after it; all sizes of index keep their alpha.
TEST_F(Tiff, PalettesKeepTheirAlpha) {
  // An index into 200 colours needs 8 bits, one into 12 needs 4 and one into 3 needs 2. The last
  // row has no alpha, as a control.
  const Picture picture = GradientPicture(23, 9, 4);
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
           {"-colors", "200", "-type", "PaletteAlpha"},
           {"-colors", "12", "-type", "PaletteAlpha", "-compress", "lzw"},
           {"-colors", "3", "-type", "PaletteAlpha"},
           {"-colors", "200", "-type", "Palette"},
       }) {
    std::vector<std::string> arguments = options;
    arguments.push_back("tiff:-");
    const std::string path = folder.Write("palette.tif", MagickFile(picture, arguments));
    Open(ReadWholeFile(path));
    EXPECT_EQ(Distance(RowsOf(*Decode(QxFormatArgb)), MagickSamples(path, "bgra")), 0) << options[3];
    EXPECT_EQ(DistanceFromMagick(path), 0) << options[3];
  }
}

// A tile of 16 x 16 pixels does not fill whole kilobytes.
TEST_F(Tiff, SmallTilesDecodeWithAndWithoutCompression) {
  // 37 x 21 pixels take 3 x 2 tiles, of which the right column holds only 5 pixels of the image
  // across and the bottom row only 5 lines. A tile has 768 bytes with its samples together, or 256
  // for each plane.
  const Picture picture = GradientPicture(37, 21, 3);
  for (const char* planes : {"none", "plane"}) {
    for (const char* compression : {"none", "lzw"}) {
      Open(MagickFile(picture, {"-depth", "8", "-define", "tiff:tile-geometry=16x16", "-interlace", planes, "-compress",
                                compression, "tiff:-"}));
      const std::string expected = MagickSamples(folder.Write("tiles.tif", file), "bgra");
      // The second pass decodes from the same context, so the first must not leave anything behind
      // that changes the result.
      for (int pass = 0; pass < 2; ++pass) {
        const auto bitmap = Decode(QxFormatArgb);
        ASSERT_TRUE(bitmap) << planes << " " << compression;
        EXPECT_EQ(Distance(RowsOf(*bitmap), expected), 0) << planes << " " << compression;
      }
    }
  }
}

TEST_F(Tiff, ColorMapsOfEightAndSixteenBits) {
  const auto bitmap = CQX_DIBitmap::Make(1, 1, QxFormat8bppRgb);
  for (int i = 0; i < 256; ++i)
    bitmap->SetPaletteEntry(i, 0xFF5A5A5A);
  const std::string written = Encode({bitmap.get()});
  // All 256 entries are the same gray, and each of their three components is written as 16 bits,
  // 0x5A5A. The map is therefore a run of 1536 equal bytes, which can be found without parsing the
  // file.
  const std::string map(size_t{3} * 256 * 2, '\x5A');
  const size_t map_offset = written.find(map);
  ASSERT_NE(map_offset, written.npos);
  for (const size_t cleared_byte : {0, 1}) {
    std::string changed = written;
    // Clearing every other byte leaves entries of 0x5A00 in one pass and 0x005A in the other. In
    // the second no entry is above 255, as in a map written with 8-bit values, and ImageMagick
    // decides which colour each stands for.
    for (size_t i = cleared_byte; i < map.size(); i += 2)
      changed[map_offset + i] = 0;
    Open(changed);
    const uint32_t color = Decode(QxFormat8bppRgb)->GetPaletteArgb(7);
    EXPECT_EQ(AsText({reinterpret_cast<const uint8_t*>(&color), sizeof color}),
              MagickSamples(folder.Write("map.tif", changed), "bgra"))
        << cleared_byte;
  }
}

TEST_F(Tiff, CmykGoesThroughItsProfile) {
  const std::string profile = ReadWholeFile("/usr/share/color/icc/ghostscript/default_cmyk.icc");
  const NoiseBitmap noise(9, 2, QxFormatCmyk);
  // Has to come before Encode, which puts the module's profile into the file for both readers to
  // use.
  tiff.SetIccProfile(AsBytes(profile));
  Open(Encode({noise.bitmap.get()}));
  ToolOutput({"tificc", "-t0", folder.Write("inks.tif", file), folder.Path("rgb.tif")});
  EXPECT_LE(Distance(RowsOf(*Decode(QxFormatCmyk)), MagickSamples(folder.Path("rgb.tif"), "bgra")), 2);
}

TEST_F(Tiff, OnlyTheLastThirdMayBeMissing) {
  const std::string whole = MagickFile(
      GradientPicture(20, 100, 3), {"-depth", "8", "-compress", "zip", "-define", "tiff:rows-per-strip=10", "tiff:-"});
  const HeapArray<TiffStrip> strips = tiff.GetStripInfo(Open(whole), 0).value();
  ASSERT_EQ(strips.size(), 10u);
  // The raw data of a frame is its strips joined. They follow one another in this file, so one
  // slice from the first to the end of the last is the same.
  EXPECT_EQ(TextOr(tiff.ReadRawData(*context, 0)),
            whole.substr(strips[0].offset, strips[9].offset + strips[9].byte_count - strips[0].offset));
  // With 10 rows to a strip, damage to strip 5 leaves 50 of 100 rows before it, too few, and
  // damage to strip 8 leaves 80, which is enough. Overwriting the first 4 bytes spoils the zlib
  // header without moving any offset.
  for (const size_t damaged : {5, 8}) {
    Open(std::string(whole).replace(strips[damaged].offset, 4, "oops"));
    EXPECT_EQ(Decode(QxFormatRgb) != nullptr, damaged == 8);
  }
}

TEST_F(Tiff, AttributesAndFields) {
  const NoiseBitmap noise(16, 16, QxFormat1bppRgb);
  CQX_DIBAttribute written, read;
  // 7 is JPEG in TIFF. A bitmap of 1 bit per pixel is written as CCITT Group 4 all the same and
  // reads back as 4, while the photo at the end does become JPEG.
  written.tiff_compression = 7;
  written.author = "Author";
  written.SetTimeText("2020:01:02 03:04:05!");
  // 40 per centimetre and 4000 per metre are the same density, so both passes must show the same
  // facts. The reading below starts from the metres: 8000 down comes back as 80 per centimetre.
  for (const auto& [unit, density] : {std::pair(DensityUnit::PerCentimetre, 40), {DensityUnit::PerMetre, 4000}}) {
    written.density_unit = unit;
    written.x_density = density;
    written.y_density = density * 2;
    const std::string description = Describe(Encode({noise.bitmap.get()}, &written));
    for (const char* fact : {"40, 80 pixels/cm", "CCITT Group 4", "Software: Author", "03:04:05!\n"})
      EXPECT_NE(description.find(fact), description.npos) << fact;
  }
  ASSERT_TRUE(tiff.LoadFrameInfo(Open(Encode({noise.bitmap.get(), noise.bitmap.get()}, &written)), 0, &read));
  EXPECT_EQ(std::tuple(read.density_unit, read.y_density, read.tiff_compression),
            std::tuple(DensityUnit::PerCentimetre, 80, 4));

  constexpr uint32_t kPageNumber = 297, kColorMap = 320, kProfile = 34675;
  uint16_t page = 0, pages = 0;
  // A page number is a pair, the page and the total, so a call with room for one value must fail,
  // and the one with two below succeeds.
  EXPECT_FALSE(tiff.GetField(*context, 1, kPageNumber, &page) || tiff.GetField(*context, 1, kProfile, &page) ||
               tiff.GetFieldDefaulted(*context, 1, kColorMap, &page, &pages));
  EXPECT_TRUE(tiff.GetFieldDefaulted(*context, 1, kPageNumber, &page, &pages));
  EXPECT_EQ(page * 10 + pages, 22);

  const auto photo = ToBitmap(GradientPicture(40, 40, 3));
  Open(Encode({photo.get()}, &written));
  EXPECT_NE(Describe(file).find("JPEG"), std::string::npos);
  EXPECT_LT(Distance(RowsOf(*Decode(QxFormatRgb)), RowsOf(*photo)), 20);
}

TEST(Webp, CorpusDecodesAsInImageMagick) {
  SKIP_WITHOUT_CORPUS();
  for (const std::string& path : CorpusFiles("images", ".webp"))
    EXPECT_EQ(DistanceFromMagick(path), 0) << path;
}

TEST(Webp, FramesPitchAndDamage) {
  const ScratchFolder folder;
  for (const std::string color : {"red", "blue"})
    ToolOutput(
        {"convert", "-size", "2x2", "xc:" + color, "-define", "webp:lossless=true", folder.Path(color + ".webp")});
  ToolOutput({"webpmux", "-frame", folder.Path("red.webp"), "+9", "-frame", folder.Path("blue.webp"), "+9", "-o",
              folder.Path("both.webp")});
  std::string file = folder.Read("both.webp");
  CCodec_WebpModule webp;
  EXPECT_FALSE(webp.CreateContext(AsBytes(file).first(11)) || webp.CreateContext(AsBytes(file + "xx")));
  const auto context = webp.CreateContext(AsBytes(file));
  ASSERT_TRUE(context);
  EXPECT_EQ(webp.GetFrameCount(*context), 2u);
  EXPECT_FALSE(webp.DecodeFrame(*context, 0) || webp.DecodeFrame(*context, 3));
  // Two rows of 7 bytes, each with two pixels of 3 bytes and one byte over. A pitch of 5 cannot
  // hold the 6 bytes of a row, and one of 8 would take 16 bytes for two rows, more than the 14
  // here.
  std::vector<uint8_t> pixels(14, 9);
  EXPECT_FALSE(webp.Decode(*context, pixels, 5) || webp.Decode(*context, pixels, 8));
  ASSERT_TRUE(webp.DecodeFrame(*context, 2) && webp.Decode(*context, pixels, 7));
  // Blue comes first in each pixel, so this is the second frame, and the spare byte of each row is
  // cleared from 9 to 0.
  EXPECT_EQ(pixels, FromHex("FF0000 FF0000 00 FF0000 FF0000 00"));

  // The last VP8L chunk is the blue frame's. Its name, its size and the image header take 4 + 4 +
  // 5 bytes, so the header survives and only the coded pixels are spoilt. The context is not made
  // again, and Decode must not fall back on the frame it decoded before.
  std::fill(file.begin() + static_cast<int>(file.rfind("VP8L")) + 13, file.end(), '\xFF');
  EXPECT_FALSE(webp.DecodeFrame(*context, 2) || webp.Decode(*context, pixels, 7));
}

}  // namespace
