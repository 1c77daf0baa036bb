/*
 * Checks how images in a PDF become pixels, across sample depths, colour spaces, filters, masks
 * and damaged input. Most tests build a small document around one image, decode it and compare the
 * ARGB pixels with a reference: what poppler extracts from the same document, what a command line
 * tool makes of the same data, or values written out by hand. In those documents the image is
 * object 5 and any objects passed after it count up from 6, which is how the dictionaries refer to
 * masks, profiles and functions. The last tests look at image objects on a page, their copies and
 * reduced output.
 */
#include "codec/filters/basic_module.h"
#include "codec/filters/fax_module.h"
#include "color/cmyk.h"
#include "document/filters/stream_decoding.h"
#include "tests/content/page/image/image_fixture.h"
#include "tests/support/bitmap_picture.h"
#include "tests/support/locations.h"

namespace test {
namespace {

// Not a multiple of 8, so a row of 1-bit samples takes 5 bytes and ends in 3 unused bits.
constexpr int kWidth = 37;
constexpr int kHeight = 21;
constexpr uint32_t kBlack = kOpaqueBlack;
constexpr uint32_t kWhite = kOpaqueWhite;

const std::string kGray8 = "/ColorSpace /DeviceGray /BitsPerComponent 8";
const std::string kRgb8 = "/ColorSpace /DeviceRGB /BitsPerComponent 8";
const std::string kGray1 = "/ColorSpace /DeviceGray /BitsPerComponent 1";

std::string NoiseImage(const std::string& space, int components, int bits, const std::string& entries = "") {
  // A row is rounded up to whole bytes before it is multiplied by the height: 37 gray samples at 2
  // bits are 74 bits, which makes 10 bytes a row and 210 in all.
  return ImageObject(kWidth, kHeight, "/ColorSpace " + space + " /BitsPerComponent " + std::to_string(bits) + entries,
                     Noise((kWidth * components * bits + 7) / 8 * kHeight));
}

std::string IndexedSpace(int bits) {
  // The space needs its highest index and three bytes per entry: 2 bits give index 3 and 12 bytes,
  // 8 bits give 255 and 768.
  return "[/Indexed /DeviceRGB " + std::to_string((1 << bits) - 1) + " <" + ToHex(AsBytes(Noise(3 << bits))) + ">]";
}

// The gradient in the file format that ImageMagick's arguments name.
std::string Converted(int channels, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"convert", "pam:-"});
  return ToolOutput(arguments, ToPam(GradientPicture(kWidth, kHeight, channels)));
}

void ExpectAsPoppler(const std::vector<std::string>& objects, int tolerance = 0) {
  // The trace ends before the stream data, so that a failure shows the dictionary and no binary
  // noise.
  SCOPED_TRACE(objects[0].substr(0, std::min<size_t>(200, objects[0].find("stream"))));
  ImagePage pdf(objects);
  const DecodedImage image = pdf.Decode();
  const std::vector<Pixels> expected = ExtractWithPoppler(pdf.Save());
  // Poppler must find a mask exactly when we decode one. Stopping here also keeps the two indexes
  // below in range.
  ASSERT_EQ(expected.size(), image.mask ? 2u : 1u);
  EXPECT_LE(Distance(PixelsOf(*image.source), expected[0]), tolerance);
  // Reads the same source a second time, because a decoder that keeps its place in the data has to
  // start over from the first row.
  EXPECT_LE(Distance(PixelsOf(*image.source), expected[0]), tolerance) << "in the second pass";
  if (image.mask) {
    EXPECT_LE(Distance(PixelsOf(*image.mask), expected[1]), tolerance);
  }
}

TEST(ImageDecoding, DepthsAndSpacesAgreeWithPoppler) {
  for (const int bits : {1, 2, 4, 8, 16}) {
    ExpectAsPoppler({NoiseImage("/DeviceGray", 1, bits)}, 1);
    ExpectAsPoppler({NoiseImage("/DeviceRGB", 3, bits)});
    // Each component has its own range here: red is inverted, green reaches only half and blue
    // starts at a quarter, so a pixel of zeros becomes about 255, 0, 64.
    ExpectAsPoppler({NoiseImage("/DeviceRGB", 3, bits, " /Decode [1 0 0 0.5 0.25 1]")}, 2);
  }
  for (const int bits : {2, 4, 8})
    ExpectAsPoppler({NoiseImage(IndexedSpace(bits), 1, bits)});
  // For an indexed image /Decode yields indexes and not colours: a sample of 3 selects entry 12.
  ExpectAsPoppler({NoiseImage(IndexedSpace(4), 1, 4, " /Decode [15 0]")});
  ExpectAsPoppler({NoiseImage("/DeviceGray", 1, 8, " /Decode [1 0]")});
  ExpectAsPoppler(
      {NoiseImage("[/Separation /Red /DeviceRGB << /FunctionType 2 /Domain [0 1] /N 1 /C0 [1 1 1] /C1 [1 0 0.5] >>]", 1,
                  8)},
      1);
  // The function leaves both inputs on the stack and adds their product, so the inks 0.5 and 0.5
  // become the RGB colour 0.5, 0.5, 0.25.
  const std::string tint = StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", "{ 2 copy mul }");
  for (const int bits : {2, 8})
    ExpectAsPoppler({NoiseImage("[/DeviceN [/A /B] /DeviceRGB 6 0 R]", 2, bits), tint}, 1);
  const std::string profile = StreamObject("/N 3", ReadWholeFile("/usr/share/color/icc/LStar-RGB.icc"));
  ExpectAsPoppler({NoiseImage("[/ICCBased 6 0 R]", 3, 8), profile}, 2);
}

TEST(ImageDecoding, CieSpacesAndStencilsAgreeWithPoppler) {
  const std::string d65 = "/WhitePoint [0.9505 1 1.089]";
  const std::string primaries = " /Matrix [0.4124 0.2126 0.0193 0.3576 0.7152 0.1192 0.1805 0.0722 0.9505]";
  ExpectAsPoppler({NoiseImage("[/CalRGB << " + d65 + " /Gamma [2.2 2.2 2.2]" + primaries + " >>]", 3, 8)}, 4);
  // Our Lab spaces have a fixed white, which is not quite D65.
  ExpectAsPoppler({NoiseImage("[/Lab << " + d65 + " /Range [-128 127 -128 127] >>]", 3, 8)}, 16);
  // One bit per pixel, hence 5 bytes for each row of 37.
  const std::string stencil = ImageObject(kWidth, kHeight, "/ImageMask true", Noise(5 * kHeight));
  ExpectAsPoppler({stencil});
  ExpectAsPoppler({NoiseImage("/DeviceRGB", 3, 8, " /Mask 6 0 R"), stencil});
}

// By the formulas of ISO 32000-1, 8.6.5.2, and sRGB, from which poppler is up to 20 levels away.
TEST(ImageDecoding, CalGrayAppliesItsGamma) {
  // For 0x40 the linear value is (64 / 255) ^ 2.2 = 0.048, which the sRGB curve turns into 0.242,
  // or 62 of 255, the 3E expected below.
  ImagePage pdf(
      {ImageObject(4, 1, "/ColorSpace [/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 2.2 >>] /BitsPerComponent 8",
                   Hex("20 40 80 FF"))});
  EXPECT_LE(Distance(PixelsOf(*pdf.Decode().source), Pixels{0xFF1A1A1A, 0xFF3E3E3E, 0xFF818181, kWhite}), 1);
}

TEST(ImageDecoding, FiltersAgreeWithPoppler) {
  // Called first because the encoders run before any document is loaded.
  InitPdfLibrary();
  const std::string rgb = Noise(kWidth * kHeight * 3);
  const std::string bilevel = Noise(5 * kHeight);
  const std::string flate = AsText(*PDF_FlateEncode(AsBytes(rgb)));
  const std::string runs = AsText(*CCodec_BasicModule().RunLengthEncode(AsBytes(rgb)));
  const std::string jpeg = Converted(3, {"jpg:-"});
  // The parameters given to an encoder have to match the entries beside it, such as predictor 14
  // with 3 colours, 8 bits and 37 columns. The same run length data is used with the filter as a
  // name and as an array of one. The last two entries name no colour space, so it has to come from
  // the JPEG 2000 data.
  const std::pair<std::string, std::string> cases[] = {
      {kRgb8 + " /Filter /FlateDecode", flate},
      {kRgb8 + " /Filter /FlateDecode /DecodeParms << /Predictor 14 /Colors 3 /Columns 37 >>",
       AsText(*PDF_FlateEncodeWithPredictor(AsBytes(rgb), 14, 3, 8, kWidth))},
      {kRgb8 + " /Filter /ASCIIHexDecode", ToHex(AsBytes(rgb)) + ">"},
      {kRgb8 + " /Filter [/ASCII85Decode /FlateDecode]", AsText(*CCodec_BasicModule().A85Encode(AsBytes(flate)))},
      {kRgb8 + " /Filter /RunLengthDecode", runs},
      {kRgb8 + " /Filter [/RunLengthDecode]", runs},
      {kGray1 + " /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 37 >>",
       AsText(*EncodeFax(AsBytes(bilevel), kWidth, kHeight, 5, {.k = -1}))},
      {kRgb8 + " /Filter /DCTDecode", jpeg},
      {kRgb8 + " /Filter [/FlateDecode /DCTDecode]", AsText(*PDF_FlateEncode(AsBytes(jpeg)))},
      {kGray8 + " /Filter /DCTDecode /Decode [1 0]", Converted(1, {"jpg:-"})},
      {kRgb8 + " /Filter /JPXDecode", Converted(3, {"jp2:-"})},
      {"/Filter /JPXDecode", Converted(3, {"jp2:-"})},
      {"/Filter /JPXDecode", Converted(1, {"jp2:-"})},
  };
  // No tolerance is needed even for lossy formats, since both sides decode the same compressed
  // bytes.
  for (const auto& [entries, data] : cases)
    ExpectAsPoppler({ImageObject(kWidth, kHeight, entries, data)});
  // The example of ISO 32000-1, 7.4.4.2.
  ExpectAsPoppler({ImageObject(5, 2, kGray8 + " /Filter /LZWDecode", Hex("800B6050220C0C8501"))});
  // The soft mask is object 6 and has a depth of its own, 4 bits against the 8 of the image.
  ExpectAsPoppler({NoiseImage("/DeviceRGB", 3, 8, " /SMask 6 0 R"), NoiseImage("/DeviceGray", 1, 4)});
}

TEST(ImageDecoding, OutsideFilesAgreeWithPoppler) {
  SKIP_WITHOUT_CORPUS();
  // Name, object number and tolerance. Readers differ in how they show inks.
  const std::tuple<std::string, uint32_t, int> files[] = {{"cmyk-image", 5, 48},
                                                          {"grayscale-image", 3, 0},
                                                          {"jbig2-globals-indirect-reference", 5, 0},
                                                          {"jpeg2000-indexed-small", 4, 0},
                                                          {"wide-gamut-only", 5, 2}};
  for (const auto& [name, number, tolerance] : files) {
    const std::string bytes = ReadWholeFile(CorpusPath("pages/" + name + ".pdf"));
    LibraryPdf pdf(bytes);
    // Loads the numbered stream directly, while poppler goes through the whole file, so the image
    // under test has to be the first one that poppler extracts.
    VUZE_DIBSource source;
    ASSERT_TRUE(source.Load(pdf.Document(), pdf.Stream(number))) << name;
    EXPECT_LE(Distance(PixelsOf(source), ExtractWithPoppler(bytes).at(0)), tolerance) << name;
  }
}

TEST(ImageDecoding, SmallImagesGiveTheExpectedPixels) {
  uint8_t r, g, b;
  // The colour is computed with the library's own formula, so the two CMYK cases check how samples
  // reach it and not the formula itself. The second case stores the complements, such as EF for
  // 10, and /Decode turns them back.
  QxCmykToRgb(0x10, 0x80, 0xF0, 0x20, r, g, b);
  const uint32_t ink = MakeArgb(kOpaque, r, g, b);
  const std::string indexed = "/ColorSpace [/Indexed /DeviceRGB 1 <FF0000 0000FF>] ";
  // The byte 40 starts with the bits 0 and 1. A stencil shows 0 as white, and an image with 1 bit
  // and no colour space is treated as a stencil. Index 7 lies past the table and gives black. A
  // /Decode with two numbers for three components is ignored. Colours inside a /Mask range keep
  // their value but get alpha 0; 9.6 to 20.4 covers 10 to 20. An /SMask entry, even /None,
  // switches that range off. A pixel with too few bytes turns white.
  const struct {
    std::string entries;
    std::string data;
    Pixels pixels;
  } cases[] = {
      {"/ImageMask true", "40", {kWhite, kBlack}},
      {"/ImageMask true /Decode [1 0]", "40", {kBlack, kWhite}},
      {"/BitsPerComponent 1", "40", {kWhite, kBlack}},
      {indexed + "/BitsPerComponent 1", "40", {0xFFFF0000, 0xFF0000FF}},
      {indexed + "/BitsPerComponent 8", "01 07", {0xFF0000FF, kBlack}},
      {"/ColorSpace /DeviceCMYK /BitsPerComponent 8", "1080F020", {ink}},
      {"/ColorSpace /DeviceCMYK /BitsPerComponent 8 /Decode [1 0 1 0 1 0 1 0]", "EF7F0FDF", {ink}},
      {kRgb8 + " /Decode [1 0]", "102030", {0xFF102030}},
      {kGray1 + " /Mask [0 0]", "40", {0, kWhite}},
      {kGray8 + " /Mask [9.6 20.4]", "09 0A 14 15", {0xFF090909, 0x000A0A0A, 0x00141414, 0xFF151515}},
      {indexed + "/BitsPerComponent 2 /Mask [1 1]", "10", {0xFFFF0000, 0x000000FF}},
      {kRgb8 + " /Mask [1 2 3 4 5 6]", "010405 010407", {0x00010405, 0xFF010407}},
      {"/ColorSpace /DeviceRGB /BitsPerComponent 4 /Mask [1 1 2 2 3 3]", "123124", {0x00112233, 0xFF112244}},
      {kGray8 + " /Mask [0 255] /SMask /None", "10", {0xFF101010}},
      {kRgb8, "1020", {kWhite}},
  };
  for (const auto& [entries, data, pixels] : cases) {
    // Every image is one row high and as wide as its list of expected pixels.
    ImagePage pdf({ImageObject(static_cast<int>(pixels.size()), 1, entries, Hex(data))});
    EXPECT_EQ(PixelsOf(*pdf.Decode().source), pixels) << entries;
  }
}

TEST(ImageDecoding, UnusableImagesFail) {
  // Some cases differ little from ones that load. One bit without a colour space works as a
  // stencil, but not together with a colour key range. A /Mask with two numbers for three
  // components fails, where a short /Decode is ignored. The image of 131071 by 131071 pixels would
  // need about 51 billion bytes, more than 32 bits can count.
  const std::string images[] = {
      ImageObject(0, 1, kGray8, "a"),
      ImageObject(1, -1, kGray8, "a"),
      ImageObject(131072, 1, kGray8, "a"),
      ImageObject(131071, 131071, kRgb8, "a"),
      ImageObject(1, 1, kGray8, ""),
      ImageObject(1, 1, "/ColorSpace /DeviceGray /BitsPerComponent 3", "a"),
      ImageObject(1, 1, "/ColorSpace /DeviceGray /BitsPerComponent 2147483647", "a"),
      ImageObject(1, 1, "/ColorSpace /DeviceGray", "a"),
      ImageObject(1, 1, "/BitsPerComponent 8", "a"),
      ImageObject(1, 1, "/BitsPerComponent 1 /Mask [0 0]", "a"),
      ImageObject(1, 1, "/ColorSpace /Unknown /BitsPerComponent 8", "a"),
      ImageObject(1, 1, "/ColorSpace /Pattern /BitsPerComponent 8", "a"),
      ImageObject(1, 1, kRgb8 + " /Mask [0 0]", "abc"),
      ImageObject(1, 1, kGray8 + " /Filter /Unknown", "a"),
      ImageObject(1, 1, kGray8 + " /Filter /DCTDecode", "a"),
      ImageObject(1, 1, kGray8 + " /Filter /JPXDecode", "a"),
      ImageObject(16, 1, kGray1 + " /Filter /CCITTFaxDecode /DecodeParms << /Columns 8 >>", "a"),
  };
  for (const std::string& image : images)
    EXPECT_FALSE(ImagePage({image}).Image().DecodeNow()) << image;
}

TEST(ImageDecoding, JpegHeaderOverrulesTheDictionary) {
  const std::string jpeg = Converted(3, {"jpg:-"});
  const Pixels expected = PixelsOf(ParsePicture(ToolOutput({"djpeg", "-pnm"}, jpeg)));
  // The dictionaries claim gray, or CMYK at 99 by 99 without a depth, yet both must give the 37 by
  // 21 RGB pixels that djpeg reads from the data.
  for (const std::string& image : {ImageObject(kWidth, kHeight, kGray8 + " /Filter /DCT", jpeg),
                                   ImageObject(99, 99, "/ColorSpace /DeviceCMYK /Filter /DCTDecode", jpeg)})
    EXPECT_EQ(PixelsOf(*ImagePage({image}).Decode().source), expected);
}

TEST(ImageDecoding, JpxAlphaAndShallowSamples) {
  const std::string rgba = Converted(4, {"jp2:-"});
  const std::string gray_alpha = Converted(2, {"jp2:-"});
  // Without /SMaskInData the alpha channel is dropped and the colours stay as they are, so the
  // expected pixels differ from the gradient in their alpha alone.
  Pixels opaque = PixelsOf(GradientPicture(kWidth, kHeight, 4));
  for (uint32_t& pixel : opaque)
    pixel = WithAlpha(pixel, kOpaque);
  const std::tuple<std::string, std::string, Pixels> cases[] = {
      {"/SMaskInData 1", rgba, PixelsOf(GradientPicture(kWidth, kHeight, 4))},
      {"/SMaskInData 1 /ColorSpace /DeviceRGB", rgba, PixelsOf(GradientPicture(kWidth, kHeight, 4))},
      {"/SMaskInData 1 /ColorSpace /DeviceGray", gray_alpha, PixelsOf(GradientPicture(kWidth, kHeight, 2))},
      {"/SMaskInData 1", Converted(3, {"jp2:-"}), PixelsOf(GradientPicture(kWidth, kHeight, 3))},
      {"", rgba, opaque},
      {"/ColorSpace /DeviceRGB", rgba, opaque},
  };
  for (const auto& [entries, data, pixels] : cases) {
    ImagePage pdf({ImageObject(kWidth, kHeight, "/Filter /JPXDecode " + entries, data)});
    EXPECT_EQ(Distance(PixelsOf(*pdf.Decode().source), pixels), 0) << entries;
  }

  // Each depth, as indexes and as gray, against the same samples stored raw.
  const ScratchFolder folder;
  for (const int bits : {1, 2, 4, 8}) {
    std::string samples = Noise(64);
    // Keeps the samples within the depth, 0 to 3 for 2 bits, as the raw file stores each one in a
    // full byte.
    for (char& sample : samples)
      sample = static_cast<char>(sample & ((1 << bits) - 1));
    // The raw file has no header, so -F has to state its size, its single component, its depth and
    // that it is unsigned. The exact comparison below relies on the compression being lossless.
    ToolOutput({"opj_compress", "-n", "1", "-F", "8,8,1," + std::to_string(bits) + ",u", "-i",
                folder.Write("in.raw", samples), "-o", folder.Path("out.jp2")});
    // Stretches shallow samples that are stored as bytes to the full range: for 2 bits the upper
    // limit is 255 / 3 = 85, so sample 3 becomes 3 / 255 * 85 = 1, which is white.
    const std::string gray = "/DeviceGray /Decode [0 " + std::to_string(255 / ((1 << bits) - 1)) + "]";
    // As an index, a 2-bit sample of 3 must stay 3; as gray it must grow to 255. The palette is
    // built twice, so Noise has to return the same bytes for the same size.
    for (const auto& [space, raw_space] : {std::pair(IndexedSpace(bits), IndexedSpace(bits)), {"/DeviceGray", gray}}) {
      ImagePage coded({ImageObject(8, 8, "/Filter /JPXDecode /ColorSpace " + space, folder.Read("out.jp2"))});
      ImagePage raw({ImageObject(8, 8, "/BitsPerComponent 8 /ColorSpace " + raw_space, samples)});
      EXPECT_EQ(PixelsOf(*coded.Decode().source), PixelsOf(*raw.Decode().source)) << bits << " bits, " << space;
    }
  }
}

TEST(ImageDecoding, MasksAndMatte) {
  // The image is object 5 and the mask object 6; the key decides whether it serves as a soft mask
  // or as a stencil.
  const auto decode = [](const std::string& key, const std::string& mask, auto check) {
    ImagePage pdf({ImageObject(1, 1, kRgb8 + key + " 6 0 R", "abc"), mask});
    check(pdf.Decode());
  };
  // The mask is wider than its image and keeps its own size. Its /SMask points back to the image,
  // a loop that decoding must not follow. The matte becomes packed RGB, with 0.5 rounded up to
  // 0x80.
  decode(" /SMask", ImageObject(2, 1, kGray8 + " /Matte [1 0.5 0] /SMask 5 0 R", Hex("0080")), [](DecodedImage image) {
    EXPECT_EQ(PixelsOf(*image.mask), (Pixels{kBlack, 0xFF808080}));
    EXPECT_EQ(image.matte, 0xFF8000u);
    EXPECT_FALSE(image.mask_failed);
  });
  decode(" /Mask", ImageObject(2, 1, "/ImageMask true", Hex("40")), [](DecodedImage image) {
    EXPECT_EQ(image.mask->GetFormat(), QxFormat1bppMask);
    EXPECT_EQ(PixelsOf(*image.mask), (Pixels{kWhite, kBlack}));
    EXPECT_FALSE(image.matte);
  });
  // A damaged mask does not make the image fail. The flag tells this case apart from an image that
  // has no mask.
  decode(" /SMask", ImageObject(2, 1, kGray8 + " /Filter /DCTDecode", "damaged"), [](DecodedImage image) {
    EXPECT_FALSE(image.mask);
    EXPECT_TRUE(image.mask_failed);
  });
}

TEST(ImageDecoding, ColorSpacesComeFromTheResources) {
  // The first image finds /Two in the page's resources while the page is parsed, so it decodes
  // without being given any. Its samples 01 00 select blue and then red.
  TestPage pdf("BI /W 2 /H 1 /BPC 8 /CS /Two /F /AHx ID 0100> EI BI /W 1 /H 1 /BPC 8 /CS /G /F /AHx ID FF> EI",
               "/ColorSpace << /Two [/Indexed /DeviceRGB 1 <FF0000 0000FF>] /DefaultGray [/Separation /All] >>");
  EXPECT_EQ(PixelsOf(*pdf.At<VUZE_ImageObject>(0).image->DecodeNow().value().source), (Pixels{0xFF0000FF, 0xFFFF0000}));
  const VUZE_ImageXObject& gray = *pdf.At<VUZE_ImageObject>(1).image;
  const VUZE_Dictionary* resources = pdf.Dict(3)->GetDict("Resources");
  // /DefaultGray replaces the device space only when resources are passed to the call. The sample
  // FF is then full ink in all colorants, black instead of white, and the form's and the page's
  // resources work alike.
  EXPECT_EQ(PixelsOf(*gray.DecodeNow().value().source), Pixels{kWhite});
  EXPECT_EQ(PixelsOf(*gray.DecodeNow({.form_resources = resources}).value().source), Pixels{kBlack});
  EXPECT_EQ(PixelsOf(*gray.DecodeNow({.page_resources = resources}).value().source), Pixels{kBlack});
}

TEST(ImageObjects, BindingReadsTheDictionary) {
  // Entries, then whether the image is a stencil and whether it interpolates. /ImageMask true wins
  // over a colour space, and a number for /Interpolate does not count as true.
  const std::tuple<std::string, bool, bool> cases[] = {
      // Without a colour space an image can only be a stencil.
      {"/BitsPerComponent 8", true, false},
      {"/ImageMask false /ColorSpace /DeviceGray /BitsPerComponent 8 /Interpolate true", false, true},
      {"/ImageMask true /ColorSpace /DeviceGray /Interpolate 0", true, false},
  };
  for (const auto& [entries, is_stencil, interpolates] : cases) {
    ImagePage pdf({ImageObject(3, 2, entries + " /OC 6 0 R", "ab"), "<< /Type /OCG >>"});
    const VUZE_ImageXObject& image = pdf.Image();
    EXPECT_EQ(image.is_stencil(), is_stencil) << entries;
    EXPECT_EQ(image.interpolates(), interpolates) << entries;
    // The optional content must be the very dictionary of object 6, not an equal copy.
    EXPECT_TRUE(image.width() == 3 && image.height() == 2 && image.optional_content() == pdf.Dict(6)) << entries;
  }
}

TEST(ImageObjects, CopiesShareOnlyIndirectImages) {
  TestPage pdf("/I Do BI /W 1 /H 1 /BPC 8 /CS /G ID a EI", "/XObject << /I 5 0 R >>", {ImageObject(1, 1, kGray8, "b")});
  const VUZE_ImageObject& xobject = pdf.At<VUZE_ImageObject>(0);
  const VUZE_ImageObject& inline_image = pdf.At<VUZE_ImageObject>(1);
  // Taken before the copies are made, so that the check below sees exactly one new owner.
  const auto uses = xobject.image.use_count();
  const std::unique_ptr<VUZE_GraphicsObject> xobject_copy = xobject.Clone(false);
  const std::unique_ptr<VUZE_GraphicsObject> inline_copy = inline_image.Clone(false);
  EXPECT_EQ(xobject_copy->As<VUZE_ImageObject>()->image, xobject.image);
  EXPECT_EQ(xobject.image.use_count(), uses + 1);

  // An inline image belongs to its page object, so the copy gets an image and a stream of its own,
  // with the same sample: the letter a is 0x61.
  const VUZE_ImageXObject& copied = *inline_copy->As<VUZE_ImageObject>()->image;
  ASSERT_NE(&copied, inline_image.image.get());
  EXPECT_NE(copied.stream(), inline_image.image->stream());
  EXPECT_TRUE(copied.is_inline());
  EXPECT_EQ(PixelsOf(*copied.DecodeNow().value().source), Pixels{0xFF616161});
}

TEST(ImageDecoding, DownSampling) {
  ImagePage pdf({ImageObject(6, 1, kGray8, "abcdef")});
  const DecodedImage image = pdf.Decode();
  // The row starts out filled with dashes, which shows the bytes that the call leaves untouched.
  const auto pick = [&image](int width, bool mirror, int left, int count) {
    std::vector<uint8_t> row(count, '-');
    image.source->DownSampleScanline(0, row.data(), 8, width, mirror, left, count);
    return AsText(row);
  };
  // Six samples shrink to three by taking every second one. Mirrored, the whole row is "eca", and
  // the clip that starts at 1 takes "ca" from it. A negative start writes nothing.
  EXPECT_EQ(pick(3, false, 0, 3), "ace");
  EXPECT_EQ(pick(3, true, 1, 2), "ca");
  EXPECT_EQ(pick(3, false, -1, 2), "--");

  // The exclamation mark makes ImageMagick ignore the proportions of the 37 by 21 gradient and
  // give exactly 400 by 400.
  const std::string jpeg = Converted(3, {"-resize", "400x400!", "jpg:-"});
  ImagePage large({ImageObject(400, 400, kRgb8 + " /Filter /DCTDecode", jpeg)});
  const DecodedImage shrunk = large.Decode();
  // Set before any row is read. The size is a quarter of 400, a scale that djpeg can apply while
  // decoding, so the pixels must match exactly.
  shrunk.source->SetDownSampleSize(100, 100);
  EXPECT_EQ(PixelsOf(*shrunk.source), PixelsOf(ParsePicture(ToolOutput({"djpeg", "-pnm", "-scale", "1/4"}, jpeg))));
}

}  // namespace
}  // namespace test
