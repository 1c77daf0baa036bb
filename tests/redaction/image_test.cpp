#include <gmock/gmock.h>

#include <random>
#include <sstream>

#include "redaction/redaction.h"
#include "tests/redaction/secret_case.h"
#include "tests/support/environment.h"
#include "tests/support/locations.h"
#include "tests/support/test_page.h"
#include "tests/support/test_pdf.h"
#include "tests/support/tool.h"

namespace {

using S = const std::string&;

// The area covers columns 40 to 87 and rows 32 to 55 of the image, which are whole JPEG blocks.
constexpr int kWidth = 128, kHeight = 80;
const std::string kPlacement = " 160 0 0 100 50 70 cm ";
const std::string kDraw = "q" + kPlacement + "/I Do Q";
const std::string kSize = " /Width 128 /Height 80 ";
const std::string kGray = " /ColorSpace /DeviceGray /BitsPerComponent 8 ";
const std::string kRgb = " /ColorSpace /DeviceRGB /BitsPerComponent 8 ";
const std::string kBilevel = " /ColorSpace /DeviceGray /BitsPerComponent 1 ";

// A gradient, with the secret's digits as noise in the area.
std::string Samples(S secret, int channels = 1) {
  std::string samples;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool is_secret = x >= 40 && x < 88 && y >= 32 && y < 56;
      for (int channel = 0; channel < channels; ++channel)
        samples += static_cast<char>(is_secret ? secret[(x + y + channel) % 6] * 37 : 30 + x + y / (channel + 1));
    }
  }
  return samples;
}

std::string Bits(S secret) {
  const std::string samples = Samples(secret);
  std::string bits(samples.size() / 8, '\0');
  for (size_t i = 0; i < samples.size(); ++i)
    bits[i / 8] |= (samples[i] >> 3 & 1) << (7 - i % 8);
  return bits;
}

// The samples at `bits` each, from the top bits of those above; rows of 128 samples end on whole bytes.
std::string Packed(S secret, int bits, int channels = 1) {
  const std::string samples = Samples(secret, channels);
  std::string packed(samples.size() * bits / 8, '\0');
  for (size_t i = 0; i < samples.size(); ++i) {
    const unsigned value = static_cast<uint8_t>(samples[i]) >> (8 - bits);
    packed[i * bits / 8] |= static_cast<char>(value << (8 - bits - i * bits % 8));
  }
  return packed;
}

std::string Encoded(S filter, S data) {
  const test::ScratchFolder folder;
  const std::string program = "/out (" + folder.Path("out") + ") (w) file " + filter + " filter def /in (" +
                              folder.Write("in", data) + ") (r) file def" +
                              " { in 65535 string readstring exch out exch writestring not { exit } if } loop" +
                              " out closefile";
  test::ToolOutput({"gs", "-q", "-dNODISPLAY", "-dNOSAFER", "-dBATCH", "-c", program});
  return folder.Read("out");
}

// What the probe's encoder for the extension makes of the samples.
std::string EncodedByProbe(S extension, S samples, int channels) {
  const test::ScratchFolder folder;
  const test::Picture picture = {kWidth, kHeight, channels, {samples.begin(), samples.end()}};
  test::ToolOutput({test::ProgramPath("halvane-probe"), "encode", folder.Write("in.pam", test::ToPam(picture)),
                    folder.Path("out." + extension)});
  return folder.Read("out." + extension);
}

// How many pixels a page drawn without its boxes shows lighter than near black within the area, two pixels in from its
// edges at 72 dpi.
size_t LightPixelsUnderTheArea(const test::Picture& unboxed) {
  size_t shown = 0;
  for (int y = 102; y < 128; ++y) {
    for (int x = 102; x < 158; ++x)
      shown += *std::max_element(unboxed.At(x, y), unboxed.At(x, y) + unboxed.channels) > 64;
  }
  return shown;
}

// A codestream of OpenJPEG's encoder of the samples that `sample(x, y, component)` gives, each component
// subsampled by its steps, as in "1x1:2x2:2x2".
template <typename Sample>
std::string PlanesCodestream(int width, int height, int components, S steps, const Sample& sample) {
  std::istringstream parts(steps);
  std::string planes;
  for (int component = 0; component < components; ++component) {
    int step_x = 1, step_y = 1;
    char by = 'x', colon = ':';
    if (!steps.empty())
      parts >> step_x >> by >> step_y >> colon;
    for (int y = 0; y < height; y += step_y) {
      for (int x = 0; x < width; x += step_x)
        planes += static_cast<char>(sample(x, y, component));
    }
  }
  const test::ScratchFolder folder;
  const std::string shape = std::to_string(width) + "," + std::to_string(height) + "," + std::to_string(components) +
                            ",8,u" + (steps.empty() ? "" : "@" + steps);
  test::ToolOutput({"opj_compress", "-i", folder.Write("in.raw", planes), "-F", shape, "-o", folder.Path("out.j2k")});
  return folder.Read("out.j2k");
}

// The samples as the planes of a codestream, each component subsampled by its steps.
std::string JpxCodestream(S secret, int components, S steps = "") {
  const std::string samples = Samples(secret, components);
  return PlanesCodestream(kWidth, kHeight, components, steps, [&](int x, int y, int component) {
    return samples[(static_cast<size_t>(y) * kWidth + x) * components + component];
  });
}

std::string JpxBox(S type, S content) {
  const size_t size = content.size() + 8;
  return std::string{static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                     static_cast<char>(size)} +
         type + content;
}

// A JP2 file of the codestream, whose header holds the image header and the boxes given.
std::string Jp2(S boxes, S codestream, int components, int width = kWidth, int height = kHeight) {
  const std::string image_header = {0,
                                    0,
                                    static_cast<char>(height >> 8),
                                    static_cast<char>(height),
                                    0,
                                    0,
                                    static_cast<char>(width >> 8),
                                    static_cast<char>(width),
                                    0,
                                    static_cast<char>(components),
                                    7,
                                    7,
                                    0,
                                    0};
  return JpxBox("jP  ", "\r\n\x87\n") + JpxBox("ftyp", std::string("jp2 \0\0\0\0jp2 ", 12)) +
         JpxBox("jp2h", JpxBox("ihdr", image_header) + boxes) + JpxBox("jp2c", codestream);
}

// A colour box (`colr`, ISO/IEC 15444-1) of an enumerated colour space.
std::string Enumerated(char space) {
  return JpxBox("colr", std::string{1, 0, 0, 0, 0, 0, space});
}

// Channel definitions that make the last of four components opacity.
const std::string kFourthIsOpacity =
    JpxBox("cdef", std::string("\0\4\0\0\0\0\0\1\0\1\0\0\0\2\0\2\0\0\0\3\0\3\0\1\0\0", 26));

std::string Image(S entries, S data) {
  return StreamObject("/Subtype /Image" + kSize + entries, data);
}

// Over a coloured page, so that lost transparency shows. The second page lists the image without drawing it.
Sample WithImage(S image, S mask = "null", S drawing = kDraw) {
  return {{"0 1 0 rg 0 0 260 230 re f 1 0 0 rg " + drawing + kMarker, ""}, "/XObject << /I 5 0 R >>", {image, mask}};
}

SecretCase Filtered(const char* name, S encoder, S entries, int channels) {
  return {name,
          [=](S s) { return WithImage(Image(entries, Encoded(encoder, channels ? Samples(s, channels) : Bits(s)))); }};
}

// Without the file header and the end-of-file segment, ISO 32000-1, 7.4.7.
std::string Jbig2(S secret) {
  const std::string file = EncodedByProbe("jb2", Samples(secret), 1);
  return file.substr(13, file.size() - 24);
}

std::string CmykJpeg(S secret) {
  return Encoded("<< /Columns 128 /Rows 80 /Colors 4 >> /DCTEncode", Samples(secret, 4));
}

// Stored as YCCK, of Adobe's transform.
std::string YcckJpeg(S secret) {
  return Encoded("<< /Columns 128 /Rows 80 /Colors 4 /ColorTransform 1 >> /DCTEncode", Samples(secret, 4));
}

constexpr const char* kSpot =
    "[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [.2 .9 .1 .05] /N 1 >>]";

std::string Palette() {
  std::string colors;
  for (int i = 0; i < 256; ++i)
    colors += {static_cast<char>(i), 0, static_cast<char>(255 - i)};
  return "[/Indexed /DeviceRGB 255 <" + test::ToHex(test::AsBytes(colors)) + ">]";
}

const SecretCase kCases[] = {
    {"Raw", [](S s) { return WithImage(Image(kGray + "/Decode [1 0]", Samples(s))); }},
    Filtered("Flate", "/FlateEncode", kRgb + "/Filter /FlateDecode", 3),
    Filtered("Lzw", "/LZWEncode", kRgb + "/Filter /LZWDecode", 3),
    Filtered("RunLength", "0 /RunLengthEncode", kGray + "/Filter /RunLengthDecode", 1),
    Filtered("Ascii85", "/ASCII85Encode", "/ColorSpace /DeviceGray /BitsPerComponent 16 /Filter /ASCII85Decode", 2),
    Filtered("Fax", "<< /K -1 /Columns 128 >> /CCITTFaxEncode",
             kBilevel + "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 128 >>", 0),
    {"Jpeg", [](S s) { return WithImage(Image(kGray + "/Filter /DCTDecode", EncodedByProbe("jpg", Samples(s), 1))); }},
    {"Jpeg2000", [](S s) { return WithImage(Image("/Filter /JPXDecode", EncodedByProbe("jp2", Samples(s, 3), 3))); }},
    {"Jbig2", [](S s) { return WithImage(Image(kBilevel + "/Filter /JBIG2Decode", Jbig2(s))); }},
    {"Jpeg2000OfSubsampledSycc",
     [](S s) {
       return WithImage(Image("/Filter /JPXDecode", Jp2(Enumerated(18), JpxCodestream(s, 3, "1x1:2x2:2x2"), 3)));
     }},
    {"Jpeg2000WithOpacity",
     [](S s) {
       return WithImage(
           Image("/SMaskInData 1 /Filter /JPXDecode", Jp2(Enumerated(16) + kFourthIsOpacity, JpxCodestream(s, 4), 4)));
     }},
    {"Palette", [](S s) { return WithImage(Image("/BitsPerComponent 8 /ColorSpace " + Palette(), Samples(s))); }},
    {"PaletteWithColorKey",
     [](S s) { return WithImage(Image("/Mask [0 90] /BitsPerComponent 8 /ColorSpace " + Palette(), Samples(s))); }},
    {"ColorKey", [](S s) { return WithImage(Image(kRgb + "/Mask [0 90 0 90 0 90]", Samples(s, 3))); }},
    {"Stencil", [](S s) { return WithImage(Image("/ImageMask true", Bits(s))); }},
    {"StencilOfAFractionalDecodeArray",
     [](S s) { return WithImage(Image("/ImageMask true /Decode [.7 .2]", Bits(s))); }},
    {"SoftMask", [](S s) { return WithImage(Image(kRgb + "/SMask 6 0 R", Samples(s, 3)), Image(kGray, Samples(s))); }},
    {"SoftMaskInRgb",
     [](S s) {
       return WithImage(Image(kGray + "/SMask 6 0 R", Samples(s)),
                        Image(kRgb + "/Filter /FlateDecode", Encoded("/FlateEncode", Samples(s, 3))));
     }},
    // Of which both viewers read the grey rows of the decoded samples, and mutool the grey of each pixel's colour.
    {"SoftMaskInRgbJpeg",
     [](S s) {
       return WithImage(Image(kGray + "/SMask 6 0 R", Samples(s)),
                        Image(kRgb + "/Filter /DCTDecode", EncodedByProbe("jpg", Samples(s, 3), 3)));
     }},
    {"SoftMaskInRgbJpeg2000",
     [](S s) {
       return WithImage(Image(kGray + "/SMask 6 0 R", Samples(s)),
                        Image("/Filter /JPXDecode", EncodedByProbe("jp2", Samples(s, 3), 3)));
     }},
    // Of which the rest of the data, past the rows that viewers read, holds the secret where the image has it.
    {"SoftMaskInYcckJpeg",
     [](S s) {
       return WithImage(Image(kGray + "/SMask 6 0 R", Samples(s)), Image(kGray + "/Filter /DCTDecode", YcckJpeg(s)));
     }},
    {"StencilOfJpeg2000",
     [](S s) {
       return WithImage(Image("/ImageMask true /Filter /JPXDecode", EncodedByProbe("jp2", Samples(s, 3), 3)));
     }},
    {"InlineStencilOfJpeg2000",
     [](S s) {
       return WithImage(Image(kGray, Samples("000000")), "null",
                        "q" + kPlacement + "BI /W 128 /H 80 /IM true /F /JPXDecode ID " +
                            EncodedByProbe("jp2", Samples(s), 1) + "\nEI Q");
     },
     {},
     kArea,
     true,
     false},
    {"BilevelSoftMask",
     [](S s) {
       return WithImage(Image(kGray + "/SMask 6 0 R", Samples(s)), Image(kBilevel + "/Decode [1 0]", Bits(s)));
     }},
    // Which poppler does not draw, and mutool reads at one bit.
    {"StencilClaimingEightBits",
     [](S s) { return WithImage(Image("/ImageMask true /BitsPerComponent 8", Bits(s))); },
     {},
     kArea,
     true},
    {"InlineStencilGivenTwice",
     [](S s) {
       return Sample{{"q" + kPlacement + "BI /W 128 /H 80 /IM false /BPC 8 /CS /G /ImageMask true /F /AHx ID " +
                      test::ToHex(test::AsBytes(Bits(s))) + "> EI Q" + kMarker}};
     },
     {},
     kArea,
     true},
    {"StencilMask",
     [](S s) { return WithImage(Image(kRgb + "/Mask 6 0 R", Samples(s, 3)), Image("/ImageMask true", Bits(s))); }},
    {"CmykWithACoarseSoftMask",
     [](S s) {
       return WithImage(Image("/ColorSpace /DeviceCMYK /BitsPerComponent 8 /SMask 6 0 R", Samples(s, 4)),
                        StreamObject("/Subtype /Image /Width 16 /Height 10" + kBilevel, std::string(20, '\x5A')));
     }},
    {"LabOfFourBits",
     [](S s) {
       return WithImage(
           Image("/ColorSpace [/Lab << /WhitePoint [.9505 1 1.089] >>] /BitsPerComponent 4", Packed(s, 4, 3)));
     }},
    {"SpotOfTwoBits",
     [](S s) {
       return WithImage(
           Image("/ColorSpace [/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0]"
                 " /C1 [.2 .9 .1 .05] /N 1 >>] /BitsPerComponent 2 /Decode [1 0]",
                 Packed(s, 2)));
     }},
    {"CmykPaletteOfOneBit",
     [](S s) {
       return WithImage(
           Image("/ColorSpace [/Indexed /DeviceCMYK 1 <00ff000010203040>] /BitsPerComponent 1", Packed(s, 1)));
     }},
    {"SixteenBitsWithASoftMask",
     [](S s) {
       return WithImage(Image("/ColorSpace /DeviceCMYK /BitsPerComponent 16 /SMask 6 0 R", Samples(s, 8)),
                        Image("/ColorSpace /DeviceGray /BitsPerComponent 16 /Decode [-254 1]", Samples(s, 2)));
     }},
    {"SixteenBitsWithAStencilMask",
     [](S s) {
       return WithImage(Image("/ColorSpace /DeviceGray /BitsPerComponent 16 /Mask 6 0 R", Samples(s, 2)),
                        Image("/ImageMask true /Decode [1 0]", Bits(s)));
     }},
    {"OnePixelThroughAMask",
     [](S s) {
       return WithImage(StreamObject("/Subtype /Image /Width 1 /Height 1 /SMask 6 0 R" + kRgb, "\xC0\x10\x10"),
                        Image(kGray, Samples(s)));
     }},
    {"OnePixelWhollyInside",
     [](S s) {
       return WithImage(StreamObject("/Subtype /Image /Width 1 /Height 1" + kRgb, s), "null",
                        "q 9 0 0 9 110 110 cm /I Do Q");
     }},
    {"Clipped",
     [](S s) { return WithImage(Image(kGray, Samples(s)), "null", "q 70 90 110 60 re W n " + kDraw + " Q"); }},
    {"Inline",
     [](S s) {
       return Sample{{"q" + kPlacement + "BI /W 128 /H 80 /BPC 8 /CS /P /F /AHx ID " +
                      test::ToHex(test::AsBytes(Samples(s))) + "> EI Q" + kMarker},
                     "/ColorSpace << /P " + Palette() + " >>"};
     }},
    {"SpotJpeg",
     [](S s) {
       return WithImage(Image("/BitsPerComponent 8 /Filter /DCTDecode /ColorSpace " + std::string(kSpot),
                              EncodedByProbe("jpg", Samples(s), 1)));
     }},
    {"CmykJpeg",
     [](S s) {
       return WithImage(Image("/ColorSpace /DeviceCMYK /BitsPerComponent 8 /Filter /DCTDecode", CmykJpeg(s)));
     }},
    {"CmykWithAJbig2SoftMask",
     [](S s) {
       return WithImage(Image("/ColorSpace /DeviceCMYK /BitsPerComponent 8 /SMask 6 0 R", Samples(s, 4)),
                        Image(kBilevel + "/Filter /JBIG2Decode", Jbig2(s)));
     }},
    {"InATurnedForm",
     [](S s) {
       return Sample{{"q 0 2 -2 0 0 0 cm /A Do Q" + kMarker},
                     "/XObject << /A 6 0 R /I 5 0 R >>",
                     {Image(kGray, Samples(s)),
                      StreamObject("/Subtype /Form /BBox [0 0 260 230] /Matrix [0 -.5 .5 0 0 0]", kDraw)}};
     }},
    {"UnderATurnedArea",
     [](S s) {
       return Sample{
           {".8 .6 -.6 .8 95 -55 cm " + kDraw + kMarker}, "/XObject << /I 5 0 R >>", {Image(kGray, Samples(s))}};
     },
     {},
     {92, 168, 82, 148}},
    {"DrawnTwiceUnderAreas",
     [](S s) {
       return Sample{{kDraw + kMarker, kDraw + kMarker}, "/XObject << /I 5 0 R >>", {Image(kGray, Samples(s))}};
     }},
};

INSTANTIATE_TEST_SUITE_P(Images, Secret, testing::ValuesIn(kCases), [](const auto& row) { return row.param.name; });

// Every image that the file's pages draw, as pdfimages gives it.
std::vector<test::Picture> ImagesOf(S path) {
  const test::ScratchFolder folder;
  test::ToolOutput({"pdfimages", path, folder.Path("image")});
  std::vector<test::Picture> images;
  for (const std::string& name : folder.List())
    images.push_back(test::ParsePicture(folder.Read(name)));
  return images;
}

TEST(ImageRedaction, PaintsExactlyTheTouchedPixelsAndOnlyForThatUse) {
  const std::string white(kWidth * kHeight * 3, '\xFF');
  // An area thinner than a pixel, which ends a little inside columns 39 and 88.
  const Sample sample = {
      {kDraw + " .6 g 99.9 110.3 60.2 .1 re f", kDraw}, "/XObject << /I 5 0 R >>", {Image(kRgb, white)}};
  const test::Picture untouched = {kWidth, kHeight, 3, {white.begin(), white.end()}};
  test::Picture painted = untouched;
  std::fill(painted.At(39, 47), painted.At(89, 47), 0);
  EXPECT_TRUE(ImagesOf(Redacted(sample.Build()).Output()) == (std::vector{painted, untouched}));

  TestPdf pdf(sample.Build());
  const ReleasePtr<IRedaction> engine = CreateRedaction();
  engine->SetFillColor(kRedactionMarkerColor);
  ASSERT_TRUE(engine->Redact(&pdf.Document(), nullptr, nullptr, true, false));
  const test::ScratchFolder folder;
  EXPECT_TRUE(ImagesOf(folder.Write("all.pdf", pdf.Save(0, true))) == (std::vector{painted, painted}));
}

TEST(ImageRedaction, OnlyAJpegStaysLossy) {
  const auto listing = [](S entries, S data) {
    return test::ToolOutput({"pdfimages", "-list", Redacted(WithImage(Image(entries, data)).Build()).Output()});
  };
  const std::string samples = Samples("123456", 3);
  EXPECT_THAT(listing(kRgb + "/Filter /DCTDecode", EncodedByProbe("jpg", samples, 3)), testing::HasSubstr("jpeg"));
  EXPECT_THAT(listing(kRgb + "/Filter /LZWDecode", Encoded("/LZWEncode", samples)),
              testing::Not(testing::HasSubstr("jpeg")));
}

// Flate data that holds every row and only then is damaged is painted like any other; data that breaks off before the
// last row makes the run fail, as any pixels written in place of the missing rows would differ from other readers'.
TEST(ImageRedaction, DamagedDataIsUsedAsFarAsItHoldsRowsAndMissingRowsFailTheRun) {
  const std::string flate = Encoded("/FlateEncode", Samples("123456"));
  std::string bad_checksum = flate;
  bad_checksum.back() ^= 0x55;
  const struct {
    const char* name;
    std::string data;
    bool redacts;
  } kCases[] = {
      {"every row, then a wrong checksum", bad_checksum, true},
      {"rows under the area missing", flate.substr(0, flate.size() / 2), false},
      {"the last row cut short", flate.substr(0, flate.size() - 40), false},
  };
  for (const auto& [name, data, redacts] : kCases) {
    const Sample xobject = WithImage(Image(kGray + "/Filter /FlateDecode", data));
    const Sample inline_image = {
        {"q" + kPlacement + "BI /W 128 /H 80 /BPC 8 /CS /G /F /Fl ID " + data + " EI Q" + kMarker}};
    for (const Sample& sample : {xobject, inline_image}) {
      SCOPED_TRACE(testing::Message() << name << (&sample == &xobject ? ", XObject" : ", inline"));
      const Redacted result(sample.Build());
      ASSERT_EQ(result.ok(), redacts);
      if (!redacts) {
        EXPECT_THAT(result.Files(), testing::ElementsAre("in.pdf"));
        continue;
      }
      for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler})
        EXPECT_EQ(CountChangesOutside(render(result.Input(), 72).at(0), render(result.Output(), 72).at(0), kArea, 1, 8),
                  0u);
    }
  }
  const std::string jpeg = EncodedByProbe("jpg", Samples("123456"), 1);
  EXPECT_FALSE(Redacted(WithImage(Image(kGray + "/Filter /DCTDecode", jpeg.substr(0, jpeg.size() / 2))).Build()).ok());
}

// "type color bits" of each image that pdfimages lists on the first page.
std::vector<std::string> ListedImages(const std::string& file) {
  std::istringstream listing(test::ToolOutput({"pdfimages", "-list", file}));
  std::vector<std::string> images;
  for (std::string line; std::getline(listing, line);) {
    std::istringstream fields(line);
    std::string page, number, type, width, height, color, components, bits;
    fields >> page >> number >> type >> width >> height >> color >> components >> bits;
    if (page == "1")
      images.push_back(type + " " + color + " " + bits);
  }
  return images;
}

// A soft mask of one bit is painted and written at one bit, with the meaning of its decode array, so that the rest of
// the image shows through it as before, and asks viewers to smooth it only where it did. It keeps its decode array,
// over a JPEG too, whose samples are painted as its own.
TEST(ImageRedaction, AOneBitSoftMaskStaysOneBitAndShowsTheRestAsBefore) {
  const std::string jpeg = EncodedByProbe("jpg", Samples("123456"), 1);
  const struct {
    bool is_jpeg;
    const char* decode;
    const char* depth;
  } kCases[] = {
      {false, "", "1"}, {false, "/Decode [1 0]", "1"}, {false, "/Decode [.2 .8]", "1"},
      {true, "", "1"},  {true, "/Decode [1 0]", "1"},  {true, "/Decode [.2 .8]", "1"},
  };
  for (const auto& [is_jpeg, decode, depth] : kCases) {
    SCOPED_TRACE(testing::Message() << is_jpeg << " " << decode);
    const std::string image = is_jpeg ? Image(kGray + "/Filter /DCTDecode /SMask 6 0 R", jpeg)
                                      : Image(kGray + "/SMask 6 0 R", Samples("123456"));
    // Drawn large, where smoothing shows.
    const Sample sample =
        WithImage(image, Image(kBilevel + decode, Bits("123456")), "q 512 0 0 320 -105 -58 cm /I Do Q");
    const Redacted result(sample.Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(ListedImages(result.Output()), testing::Contains("smask gray " + std::string(depth)));
    for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler})
      EXPECT_EQ(CountChangesOutside(render(result.Input(), 72).at(0), render(result.Output(), 72).at(0), kArea, 4,
                                    is_jpeg ? 48 : 8),
                0u);
  }
}

// Viewers read a stencil's decode array, and a soft mask of another colour space than grey, otherwise than the
// decoder: mutool draws a stencil of [.7 .2] as partial cover and one of [] as of none, poppler draws none that lacks
// /ImageMask, and of an image whose soft mask is RGB or CMYK, poppler draws nothing and mutool grey rows of its data.
// Of a soft mask whose JPEG data holds colours, both read its decoded samples as grey rows (poppler only under grey),
// and of one of JPEG 2000, mutool takes the grey of each pixel's colour. Of a stencil coded as JPEG, both read the
// decoded samples as rows of bits, and one of JPEG 2000 data mutool draws in its colours and poppler not at all. The
// rest of each looks as before.
TEST(ImageRedaction, StencilsAndSoftMasksOfOtherSpacesAreDrawnAsBefore) {
  // Deflated, so that the mask's data is read no further than its grey rows reach.
  const std::string kFlate = " /Filter /FlateDecode";
  const auto Deflated = [](S samples) { return Encoded("/FlateEncode", samples); };
  const std::string soft_masked = Image(kGray + "/SMask 6 0 R", Samples("123456"));
  const std::string jpeg = EncodedByProbe("jpg", Samples("654321", 3), 3);
  const std::string jpx = EncodedByProbe("jp2", Samples("654321", 3), 3);
  // Each viewer decodes JPEG data itself, a few levels apart from the others.
  constexpr int kJpegLevels = 24;
  // Fine stripes of three times the image's size, which mutool decodes at a fraction of their size, drawn small.
  std::string stripes;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 384 * 4; ++x)
      stripes += static_cast<char>((x + y * 3) % 3 ? 40 : 200);
  }
  const std::string kStripes = " /Subtype /Image /Width 384 /Height 240 /Filter /DCTDecode" + kGray;
  const std::string kStencilOfStripes = " /Subtype /Image /Width 768 /Height 240 /ImageMask true /Filter /DCTDecode";
  const struct {
    const char* name;
    std::string image;
    std::string mask;
    int levels = 8;
    std::string drawing = kDraw;
    // mutool reads an inline stencil of JPEG 2000 data undecoded as bits, whose bytes beside the area code what lies
    // under it, so they change.
    bool by_mutool = true;
  } kCases[] = {
      {"[.7 .2]", Image("/ImageMask true /Decode [.7 .2]", Bits("123456")), "null"},
      {"[.5 .5]", Image("/ImageMask true /Decode [.5 .5]", Bits("123456")), "null"},
      {"[-1 2]", Image("/ImageMask true /Decode [-1 2]", Bits("123456")), "null"},
      {"[]", Image("/ImageMask true /Decode []", Bits("123456")), "null"},
      {"without /ImageMask", Image("/BitsPerComponent 1 /Decode [.7 .2]", Bits("123456")), "null"},
      {"RGB", Image(kGray + "/SMask 6 0 R", Samples("123456")), Image(kRgb + kFlate, Deflated(Samples("654321", 3)))},
      {"CMYK", Image(kGray + "/SMask 6 0 R", Samples("123456")),
       Image("/ColorSpace /DeviceCMYK /BitsPerComponent 8" + kFlate, Deflated(Samples("654321", 4)))},
      {"RGB of 16 bits", Image(kGray + "/SMask 6 0 R", Samples("123456")),
       Image("/ColorSpace /DeviceRGB /BitsPerComponent 16" + kFlate, Deflated(Samples("654321", 6)))},
      {"RGB JPEG", soft_masked, Image(kRgb + "/Filter /DCTDecode", jpeg), kJpegLevels},
      {"RGB JPEG under grey", soft_masked, Image(kGray + "/Filter /DCTDecode", jpeg), kJpegLevels},
      {"RGB JPEG without a colour space", soft_masked, Image("/BitsPerComponent 8 /Filter /DCTDecode", jpeg),
       kJpegLevels},
      {"CMYK JPEG", soft_masked,
       Image("/ColorSpace /DeviceCMYK /BitsPerComponent 8 /Filter /DCTDecode", CmykJpeg("654321")), kJpegLevels},
      {"CMYK JPEG under grey drawn small", soft_masked,
       StreamObject(kStripes, Encoded("<< /Columns 384 /Rows 240 /Colors 4 >> /DCTEncode", stripes)), kJpegLevels},
      {"YCCK JPEG under grey drawn small", soft_masked,
       StreamObject(kStripes, Encoded("<< /Columns 384 /Rows 240 /Colors 4 /ColorTransform 1 >> /DCTEncode", stripes)),
       kJpegLevels},
      {"RGB JPEG 2000", soft_masked, Image(kRgb + "/Filter /JPXDecode", jpx)},
      {"JPEG 2000 without a colour space", soft_masked, Image("/Filter /JPXDecode", jpx)},
      {"sYCC JPEG 2000", soft_masked, Image("/Filter /JPXDecode", Jp2(Enumerated(18), JpxCodestream("654321", 3), 3))},
      // Which neither viewer draws, and of which mutool takes the grey of all three components.
      {"JPEG 2000 of four components under sRGB", soft_masked,
       Image("/Filter /JPXDecode", Jp2(Enumerated(16), JpxCodestream("654321", 4), 4))},
      {"JPEG 2000 of three components under grey", soft_masked,
       Image("/Filter /JPXDecode", Jp2(Enumerated(17), JpxCodestream("654321", 3), 3))},
      {"stencil of JPEG data", Image("/ImageMask true /Filter /DCTDecode", EncodedByProbe("jpg", Samples("123456"), 1)),
       "null", kJpegLevels},
      {"stencil of RGB JPEG data", Image("/ImageMask true /Filter /DCTDecode", jpeg), "null", kJpegLevels},
      // Whose bytes of eight pixels each are a frame of an eighth of its width.
      {"stencil of JPEG data of its bytes",
       Image("/ImageMask true /Filter /DCTDecode",
             Encoded("<< /Columns 16 /Rows 80 /Colors 1 >> /DCTEncode", Bits("123456"))),
       "null", kJpegLevels},
      // Drawn at less than half its size, which mutool decodes at half of it and reads its bits from that.
      {"stencil of JPEG data of its bytes drawn small",
       StreamObject(kStencilOfStripes,
                    Encoded("<< /Columns 96 /Rows 240 /Colors 1 >> /DCTEncode", stripes.substr(0, 96 * 240))),
       "null", kJpegLevels, "q 180 0 0 100 50 70 cm /I Do Q"},
      {"stencil of JPEG 2000 data", Image("/ImageMask true /Filter /JPXDecode", jpx), "null"},
      // Of which poppler draws nothing.
      {"inline stencil of JPEG 2000 data", soft_masked, "null", 8,
       "q" + kPlacement + "BI /W 128 /H 80 /IM true /F /JPXDecode ID " + jpx + "\nEI Q", false},
      {"inline stencil of hexadecimal JPEG 2000 data", soft_masked, "null", 8,
       "q" + kPlacement + "BI /W 128 /H 80 /IM true /D [1 0] /F [/AHx /JPXDecode] ID " +
           test::ToHex(test::AsBytes(JpxCodestream("123456", 1))) + "> EI Q",
       false},
  };
  for (const auto& [name, image, mask, levels, drawing, by_mutool] : kCases) {
    SCOPED_TRACE(name);
    const Redacted result(WithImage(image, mask, drawing).Build());
    ASSERT_TRUE(result.ok());
    for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
      if (by_mutool || render == test::RenderWithPoppler) {
        EXPECT_EQ(
            CountChangesOutside(render(result.Input(), 72).at(0), render(result.Output(), 72).at(0), kArea, 2, levels),
            0u);
      }
    }
  }
}

// A mask written in its own samples, soft or a stencil, keeps its request to be smoothed: drawn large, a coarse mask
// would otherwise show its cells' edges hard all over the image. Only the cells that the area touches change.
TEST(ImageRedaction, AMaskKeepsItsRequestToBeSmoothed) {
  std::string checker, bits;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 16; ++x)
      checker += static_cast<char>((x + y) % 2 * 255);
    bits += y % 2 ? "\x55\x55" : "\xAA\xAA";
  }
  const std::string kCoarse = "/Subtype /Image /Width 16 /Height 10 /Interpolate true ";
  const struct {
    const char* key;
    std::string mask;
  } kCases[] = {
      {"SMask", StreamObject(kCoarse + kGray, checker)},
      {"Mask", StreamObject(kCoarse + "/ImageMask true", bits)},
  };
  for (const auto& [key, mask] : kCases) {
    SCOPED_TRACE(key);
    const Redacted result(
        WithImage(Image(kGray + "/" + key + " 6 0 R", Samples("123456")), mask, "q 512 0 0 320 -105 -58 cm /I Do Q")
            .Build());
    ASSERT_TRUE(result.ok());
    // A cell is 32 points wide and high, and smoothing reaches half a cell past those that the area touches.
    for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler})
      EXPECT_EQ(CountChangesOutside(render(result.Input(), 72).at(0), render(result.Output(), 72).at(0), kArea, 48, 48),
                0u);
  }
}

// A JPEG 2000 image is written as one again, losslessly: mutool smooths JPEG 2000 whatever the image asks for, and the
// rest of it, drawn large, would otherwise lose that smoothing.
TEST(ImageRedaction, JpegTwoThousandStaysJpegTwoThousand) {
  const std::string jpx = EncodedByProbe("jp2", Samples("123456", 3), 3);
  for (const char* interpolate : {"", "/Interpolate false"}) {
    SCOPED_TRACE(interpolate);
    const Redacted result(WithImage(Image("/Filter /JPXDecode " + std::string(interpolate), jpx), "null",
                                    "q 320 0 0 200 -30 30 cm /I Do Q")
                              .Build());
    ASSERT_TRUE(result.ok());
    for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler})
      EXPECT_EQ(CountChangesOutside(render(result.Input(), 72).at(0), render(result.Output(), 72).at(0), kArea, 4, 8),
                0u);
  }
}

// Without a colour space of the dictionary's, JPEG 2000 data gives its own colours: by an enumerated space, a
// profile, subsampled sYCC, channels of opacity, or, in a bare codestream, by its number of components. Such data is
// painted in its codestream's components and written again behind its own header boxes, so that each viewer reads the
// rest of it as before; so is data whose colours the dictionary gives otherwise.
TEST(ImageRedaction, JpegTwoThousandKeepsTheColoursOfItsData) {
  const std::string profile = test::ReadWholeFile("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
  const std::string four = JpxCodestream("123456", 4), three = JpxCodestream("123456", 3);
  const struct {
    const char* name;
    const char* entries;
    std::string data;
  } kCases[] = {
      {"cmyk", "", Jp2(Enumerated(12), four, 4)},
      {"subsampled sYCC", "", Jp2(Enumerated(18), JpxCodestream("123456", 3, "1x1:2x2:2x2"), 3)},
      {"profile", "", Jp2(JpxBox("colr", std::string("\2\0\0", 3) + profile), three, 3)},
      {"opacity", "", Jp2(Enumerated(16) + kFourthIsOpacity, four, 4)},
      {"bare codestream of four components", "", four},
      {"sYCC under RGB", "/ColorSpace /DeviceRGB", Jp2(Enumerated(18), three, 3)},
  };
  for (const auto& [name, entries, data] : kCases) {
    SCOPED_TRACE(name);
    const Redacted result(WithImage(Image(std::string(entries) + " /Filter /JPXDecode", data)).Build());
    ASSERT_TRUE(result.ok());
    for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler})
      EXPECT_EQ(CountChangesOutside(render(result.Input(), 72).at(0), render(result.Output(), 72).at(0), kArea, 2, 48),
                0u);
  }
}

// A JP2 file of three pixels by two, indexes of `bits`, into a palette of six colours, none of them black.
std::string CoarsePaletteJp2(int bits) {
  const test::ScratchFolder folder;
  test::ToolOutput({"opj_compress", "-i", folder.Write("in.raw", std::string("\0\1\2\3\4\5", 6)), "-F",
                    "3,2,1," + std::to_string(bits) + ",u", "-n", "1", "-o", folder.Path("out.j2k")});
  const std::string image_header = {0, 0, 0, 2, 0, 0, 0, 3, 0, 1, static_cast<char>(bits - 1), 7, 0, 0};
  std::string palette = {0, 6, 3, 7, 7, 7};
  for (const int color : {0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFF00FF, 0xFFFF00})
    palette += {static_cast<char>(color >> 16), static_cast<char>(color >> 8), static_cast<char>(color)};
  const std::string mapping = {0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 2};
  return JpxBox("jP  ", "\r\n\x87\n") + JpxBox("ftyp", std::string("jp2 \0\0\0\0jp2 ", 12)) +
         JpxBox("jp2h",
                JpxBox("ihdr", image_header) + Enumerated(16) + JpxBox("pclr", palette) + JpxBox("cmap", mapping)) +
         JpxBox("jp2c", folder.Read("out.j2k"));
}

// A pixel larger than the area is painted whole, so it shows the paint beside the area. Where the palette of JPEG
// 2000 data lacks the paint's colour and its index reaches further, the colour is added to the palette rather than
// the nearest entry taken, which would show beside the area as another colour; an index of 3 bits reaches only two
// more. mutool smooths the image, so what it shows there changes whatever the paint.
TEST(ImageRedaction, ACoarsePaletteOfJpegTwoThousandTakesThePaintsColour) {
  for (const int bits : {8, 3}) {
    SCOPED_TRACE(bits);
    const Redacted result(
        WithImage(StreamObject("/Subtype /Image /Width 3 /Height 2 /Filter /JPXDecode", CoarsePaletteJp2(bits)), "null",
                  "q 260 0 0 173 10 10 cm /I Do Q")
            .Build());
    ASSERT_TRUE(result.ok());
    const test::Picture before = test::RenderWithPoppler(result.Input(), 72).at(0);
    const test::Picture after = test::RenderWithPoppler(result.Output(), 72).at(0);
    EXPECT_GT(CountChangesOutside(before, after, kArea, 3, 48), 0u);
    EXPECT_EQ(CountNotBlackened(before, after, 2).changed_not_black, 0u);
  }
}

// A codestream of a scan over 4 megapixels: bands of colour with fine detail in every component, each subsampled by
// its steps.
std::string LargeJpxCodestream(int components, S steps = "") {
  return PlanesCodestream(2100, 2000, components, steps, [](int x, int y, int component) {
    return x * (component + 1) * 3 + y * (5 - component) + (x / 7 + y / 5) % 3 * 40;
  });
}

// JPEG 2000 data of every size is painted in its codestream's components and coded again a strip at a time, so a
// large scan keeps its colours in both viewers beside the area as a small image does; a large JPEG 2000 soft mask, of
// such an image or of plain samples, stays JPEG 2000 in its own boxes, which poppler does not draw where it states no
// depth.
TEST(ImageRedaction, LargeJpegTwoThousandKeepsItsComponentsAndItsLook) {
  const std::string image = "/Subtype /Image /Width 2100 /Height 2000 /Filter /JPXDecode ";
  const std::string three = LargeJpxCodestream(3);
  const struct {
    const char* name;
    std::string image;
    std::string mask;
  } kCases[] = {
      {"cmyk", StreamObject(image, Jp2(Enumerated(12), LargeJpxCodestream(4), 4, 2100, 2000)), "null"},
      {"opacity", StreamObject(image, Jp2(Enumerated(16) + kFourthIsOpacity, LargeJpxCodestream(4), 4, 2100, 2000)),
       "null"},
      {"subsampled sYCC", StreamObject(image, Jp2(Enumerated(18), LargeJpxCodestream(3, "1x1:2x2:2x2"), 3, 2100, 2000)),
       "null"},
      {"soft mask without a depth", StreamObject(image + "/SMask 6 0 R", Jp2(Enumerated(16), three, 3, 2100, 2000)),
       StreamObject(image + "/ColorSpace /DeviceGray", LargeJpxCodestream(1))},
      {"soft mask without a depth of samples",
       StreamObject("/Subtype /Image /Width 2100 /Height 2000" + kRgb + "/SMask 6 0 R",
                    std::string(2100 * 2000 * 3, '\x50')),
       StreamObject(image + "/ColorSpace /DeviceGray", LargeJpxCodestream(1))},
  };
  for (const auto& [name, image, mask] : kCases) {
    SCOPED_TRACE(name);
    const Redacted result(WithImage(image, mask).Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(ChangesOutsideInBothViewers(result), testing::Each(0u));
    // poppler draws nothing of an image whose JPEG 2000 soft mask states no depth.
    const test::Picture unboxed = test::RenderWithMutool(result.WithoutBoxes(), 72).at(0);
    EXPECT_EQ(LightPixelsUnderTheArea(unboxed), 0u);
  }
}

// JPEG 2000 data of another size than its dictionary gives is painted at its own size, where mutool draws it, and
// where poppler draws it, which reads its pixels one after another in rows of the dictionary's width; the dictionary
// keeps its claim. Both show the paint under the area, and poppler draws the rest as before.
TEST(ImageRedaction, JpegTwoThousandOfAnotherSizeIsPaintedWhereEachViewerDrawsIt) {
  const std::string data = Jp2(Enumerated(16), JpxCodestream("123456", 3), 3);
  for (const char* size : {"/Width 64 /Height 40", "/Width 128 /Height 30"}) {
    SCOPED_TRACE(size);
    const Redacted result(
        WithImage(StreamObject("/Subtype /Image /Filter /JPXDecode " + std::string(size), data)).Build());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(ChangesOutsideInBothViewers(result).at(1), 0u);
    for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
      const test::Picture unboxed = render(result.WithoutBoxes(), 72).at(0);
      EXPECT_EQ(LightPixelsUnderTheArea(unboxed), 0u);
    }
  }
}

// An image whose data no image filter codes keeps its colour space, depth and decode array, at every depth: viewers
// convert CMYK, Lab and spot colours each in their own way, so the rest of it would otherwise look different.
TEST(ImageRedaction, ImagesOfEveryDepthKeepTheirColourSpace) {
  const struct {
    const char* space;
    const char* listed;
    int components;
  } kSpaces[] = {
      {"/DeviceCMYK /Decode [1 0 0 1 .2 .9 0 .5]", "cmyk", 4},
      {"[/Lab << /WhitePoint [.9505 1 1.089] >>]", "lab", 3},
      {"[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [.2 .9 .1 .05] /N 1 >>]",
       "sep", 1},
      {"[/Indexed /DeviceCMYK 1 <00ff000010203040>]", "index", 1},
      {"/DeviceRGB /Decode [1 0 0 .5 .2 .9]", "rgb", 3},
  };
  for (const auto& [space, listed, components] : kSpaces) {
    for (const int bits : {1, 2, 4, 8}) {
      SCOPED_TRACE(testing::Message() << space << " " << bits);
      const std::string entries = "/ColorSpace " + std::string(space) + " /BitsPerComponent " + std::to_string(bits);
      const Redacted result(WithImage(Image(entries, Packed("123456", bits, components))).Build());
      ASSERT_TRUE(result.ok());
      EXPECT_THAT(ListedImages(result.Output()),
                  testing::ElementsAre("image " + std::string(listed) + " " + std::to_string(bits)));
      for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler})
        EXPECT_EQ(CountChangesOutside(render(result.Input(), 72).at(0), render(result.Output(), 72).at(0), kArea, 2, 8),
                  0u);
    }
  }
}

// So does an image that an image filter codes, or whose mask one codes, whose filter's decoder gives the samples that
// its dictionary describes: a JPEG is coded again in its own components (of a palette's indexes, in CalGray, CalRGB or
// Lab or under a colour key it is deflated), JPEG 2000 losslessly, and fax and JBIG2 data is deflated.
TEST(ImageRedaction, ImagesAndMasksThatImageFiltersCodeKeepTheirColourSpace) {
  const std::string gray_jpeg = EncodedByProbe("jpg", Samples("123456"), 1);
  const std::string cmyk = "/ColorSpace /DeviceCMYK /BitsPerComponent 8 ";
  const std::string bands = Encoded("<< /Columns 128 /Rows 80 /Colors 3 >> /DCTEncode", Samples("123456", 3));
  const std::string fax_entries = "/BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 128 >>";
  std::string indexes = Samples("123456");
  for (char& sample : indexes)
    sample = static_cast<char>(static_cast<uint8_t>(sample) >> 7);
  const std::string fax = Encoded("<< /K -1 /Columns 128 >> /CCITTFaxEncode", Bits("123456"));
  const struct {
    const char* name;
    std::string image;
    std::string mask;
    const char* listed;
  } kCases[] = {
      {"spot", Image("/BitsPerComponent 8 /Filter /DCTDecode /ColorSpace " + std::string(kSpot), gray_jpeg), "null",
       "image sep 8"},
      {"palette",
       Image("/BitsPerComponent 8 /Filter /DCTDecode /ColorSpace [/Indexed /DeviceCMYK 1 <00ff000010203040>]",
             EncodedByProbe("jpg", indexes, 1)),
       "null", "image index 8"},
      {"cmyk", Image(cmyk + "/Filter /DCTDecode", CmykJpeg("123456")), "null", "image cmyk 8"},
      {"lab",
       Image("/ColorSpace [/Lab << /WhitePoint [.9505 1 1.089] >>] /BitsPerComponent 8 /Filter /DCTDecode", bands),
       "null", "image lab 8"},
      {"calibrated",
       Image("/ColorSpace [/CalRGB << /WhitePoint [.9505 1 1.089] /Gamma [1.8 1.8 1.8] >>] /BitsPerComponent 8"
             " /Filter /DCTDecode",
             bands),
       "null", "image rgb 8"},
      {"spot JPEG 2000",
       Image("/BitsPerComponent 8 /Filter /JPXDecode /ColorSpace " + std::string(kSpot),
             EncodedByProbe("jp2", Samples("123456"), 1)),
       "null", "image sep 8"},
      {"spot fax", Image(fax_entries + " /ColorSpace " + kSpot, fax), "null", "image sep 1"},
      {"cmyk under a JPEG 2000 soft mask", Image(cmyk + "/SMask 6 0 R", Samples("123456", 4)),
       Image(kGray + "/Filter /JPXDecode", EncodedByProbe("jp2", Samples("123456"), 1)), "image cmyk 8"},
      // Which poppler neither draws nor lists without a depth, before as after, and mutool draws.
      {"cmyk under a JPEG 2000 soft mask that states no depth", Image(cmyk + "/SMask 6 0 R", Samples("123456", 4)),
       Image("/ColorSpace /DeviceGray /Filter /JPXDecode", EncodedByProbe("jp2", Samples("123456"), 1)), ""},
      {"cmyk under a JBIG2 soft mask", Image(cmyk + "/SMask 6 0 R", Samples("123456", 4)),
       Image(kBilevel + "/Filter /JBIG2Decode", Jbig2("123456")), "image cmyk 8"},
      {"cmyk under a fax stencil", Image(cmyk + "/Mask 6 0 R", Samples("123456", 4)),
       Image("/ImageMask true /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 128 >>", fax), "image cmyk 8"},
  };
  for (const auto& [name, image, mask, listed] : kCases) {
    SCOPED_TRACE(name);
    const Redacted result(WithImage(image, mask).Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(ListedImages(result.Output()),
                *listed ? testing::Contains(listed) : testing::Matcher<std::vector<std::string>>(testing::IsEmpty()));
    for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler})
      EXPECT_EQ(CountChangesOutside(render(result.Input(), 72).at(0), render(result.Output(), 72).at(0), kArea, 2, 48),
                0u);
  }
}

// A JPEG coded a second time rings at its edges, and a calibrated space's gamma takes a small error of a dark sample
// to a large one of colour: such a JPEG is deflated, and one in another space coded at a quality that rings less.
TEST(ImageRedaction, AJpegCodedAgainKeepsTheLookOfItsEdges) {
  SKIP_WITHOUT_CORPUS();
  const struct {
    const char* file;
    int width;
    int height;
  } kPhotos[] = {{"images/rgb24.jpg", 127, 64}, {"images/odd-restart.jpg", 102, 77}};
  for (const auto& [file, width, height] : kPhotos) {
    for (const char* space : {"[/CalRGB << /WhitePoint [.9505 1 1.089] /Gamma [1.8 1.8 1.8] >>]", "/DeviceRGB"}) {
      SCOPED_TRACE(testing::Message() << file << " " << space);
      const std::string image =
          StreamObject("/Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
                           " /ColorSpace " + space + " /BitsPerComponent 8 /Filter /DCTDecode",
                       test::ReadWholeFile(test::CorpusPath(file)));
      // Two points a pixel, of which those that the area touches reach beyond it by as much.
      const Redacted result(WithImage(image, "null", "q 260 0 0 131 -10 60 cm /I Do Q").Build());
      ASSERT_TRUE(result.ok());
      for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler})
        EXPECT_EQ(
            CountChangesOutside(render(result.Input(), 72).at(0), render(result.Output(), 72).at(0), kArea, 3, 48), 0u);
    }
  }
}

// A pixel of a mask that reaches beyond the area shows the paint there, as a pixel of the image does, and not what
// lies behind the image: beside the box the page is as before or darker.
TEST(ImageRedaction, ACoarseMaskShowsThePaintBesideTheBox) {
  // Drawn a point a pixel, under a mask of 8 by 8 points, whose pixels at the area's edges reach 4 to 6 points beyond
  // it: all edges lie on those of the pixels drawn.
  const std::string coarse = "/Subtype /Image /Width 16 /Height 10 ";
  const std::string mask_bits(20, '\xFF');
  const struct {
    const char* name;
    std::string image;
    std::string mask;
  } kCases[] = {
      {"soft", Image(kRgb + "/SMask 6 0 R", Samples("123456", 3)), StreamObject(coarse + kBilevel, mask_bits)},
      {"stencil", Image(kRgb + "/Mask 6 0 R", Samples("123456", 3)),
       StreamObject(coarse + "/ImageMask true /Decode [1 0]", mask_bits)},
      {"over a JPEG", Image(kGray + "/Filter /DCTDecode /SMask 6 0 R", EncodedByProbe("jpg", Samples("123456"), 1)),
       StreamObject(coarse + kGray, std::string(160, '\xFF'))},
  };
  for (const auto& [name, image, mask] : kCases) {
    SCOPED_TRACE(name);
    const Redacted result(WithImage(image, mask, "q 128 0 0 80 54 70 cm /I Do Q").Build());
    ASSERT_TRUE(result.ok());
    for (const auto render : {test::RenderSharpWithMutool, test::RenderSharpWithPoppler}) {
      const test::Picture before = render(result.Input(), 72).at(0);
      test::Picture after = render(result.Output(), 72).at(0);
      for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
          // Darkened towards the paint, as where a renderer smooths the mask's edge, counts as black.
          uint8_t* pixel = after.At(x, y);
          const uint8_t* old_pixel = before.At(x, y);
          if (std::equal(pixel, pixel + after.channels, old_pixel, [](int now, int then) { return now <= then + 16; }))
            std::copy_n(old_pixel, before.channels, pixel);
        }
      }
      EXPECT_EQ(CountChangesOutside(before, after, kArea, 2, 16), 0u);
    }
  }
}

// An image of few samples drawn large keeps its size, depth, colour space and request to be smoothed: viewers scale
// and smooth one of more samples otherwise, even where each sample is repeated (of 11 images of up to 20 by 16 samples
// repeated 3 or 4 times each way, 7 changed across the image, up to 288 mutool and 2,904 poppler pixels). So beside the
// area only the samples that it meets change, up to a sample's width from it, and where the image is smoothed, half a
// sample beyond them.
TEST(ImageRedaction, ACoarseImageChangesOnlyInTheSamplesThatTheAreaMeets) {
  std::string gray, rgb, nibbles, bits;
  for (int i = 0; i < 16 * 16; ++i) {
    gray += static_cast<char>(i * 37 % 251);
    rgb += {static_cast<char>(i * 37 % 251), static_cast<char>(i * 53 % 241), static_cast<char>(255 - i % 16 * 9)};
    if (i % 2)
      nibbles += static_cast<char>((i - 1) * 7 % 16 << 4 | i * 7 % 16);
    if (i % 8 == 7)
      bits += static_cast<char>(i * 29 % 256);
  }
  std::string palette;
  for (int i = 0; i < 16; ++i)
    palette += {static_cast<char>(128 + i * 8), static_cast<char>(255 - i * 4), static_cast<char>(160 + i * 5)};
  const std::string coarse = "/Subtype /Image /Width 16 /Height 16 ";
  const struct {
    const char* name;
    std::string entries;
    std::string data;
  } kImages[] = {
      {"grey", kGray, gray},
      {"RGB", kRgb, rgb},
      {"a palette without black",
       "/ColorSpace [/Indexed /DeviceRGB 15 <" + test::ToHex(test::AsBytes(palette)) + ">] /BitsPerComponent 4 ",
       nibbles},
      {"one bit", kBilevel, bits},
      {"a stencil", "/ImageMask true ", bits},
  };
  // Samples of 12 points, which the area's edges cross or end on, so that those it meets reach up to 12 points beyond
  // it; the viewers round their edges to pixels.
  const char* kDrawings[] = {"q 192 0 0 192 43 22 cm /I Do Q", "q 0 192 -192 0 235 22 cm /I Do Q"};
  for (const auto& [name, entries, data] : kImages) {
    for (const char* drawing : kDrawings) {
      for (const bool smoothed : {false, true}) {
        SCOPED_TRACE(std::string(name) + " " + drawing + (smoothed ? " smoothed" : ""));
        const std::string image = StreamObject(coarse + (smoothed ? "/Interpolate true " : "") + entries, data);
        const Redacted result(WithImage(image, "null", drawing).Build());
        ASSERT_TRUE(result.ok());
        const float margin = smoothed ? 19.5f : 13.5f;
        for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler})
          EXPECT_EQ(CountChangesOutside(render(result.Input(), 72).at(0), render(result.Output(), 72).at(0), kArea,
                                        margin, 48),
                    0u);
      }
    }
  }
}

// Viewers read a key given twice by its last value, and a key's full name over its abbreviation. Each image is drawn
// far from the area, where it must be written back as it was, and half under it, where it is read as viewers read it.
TEST(ImageRedaction, InlineImagesWithKeysGivenTwiceAreReadAsViewersReadThem) {
  std::string gradient;
  for (int i = 0; i < 64; ++i)
    gradient += static_cast<char>(i * 4);
  const std::string data = " ID " + test::ToHex(test::AsBytes(gradient)) + "> EI";
  const std::string size = " /H 8 /BPC 8 /F /AHx";
  const char* const kEntries[] = {
      "/W 8 /CS /G /D [1 0] /Decode [0 1]",
      "/W 8 /CS /G /Decode [0 1] /D [1 0]",
      "/W 8 /CS /G /Decode [1 0] /Decode [0 1]",
      "/W 8 /CS /G /D [0 1] /D [1 0]",
      "/W 4 /Width 8 /CS /G",
      "/Width 8 /W 4 /CS /G",
      "/W 8 /ColorSpace /P /CS /G",
      "/W 8 /CS /G /CS /P",
  };
  for (const char* entries : kEntries) {
    SCOPED_TRACE(entries);
    const std::string image = "BI " + std::string(entries) + size + data;
    const Sample sample = {{"q 40 0 0 40 20 20 cm " + image + " Q q 40 0 0 40 110 95 cm " + image + " Q" + kMarker},
                           "/ColorSpace << /P " + Palette() + " >>"};
    const Redacted result(sample.Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(result.Dump(), testing::HasSubstr(image));
    for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler})
      EXPECT_EQ(CountChangesOutside(render(result.Input(), 72).at(0), render(result.Output(), 72).at(0), kArea, 1, 8),
                0u);
  }
}

// An image of 16 bits whose detail lies in the low byte, as its decode array shows it, keeps its depth, colour space,
// decode array and colour key, and so do its masks: the rest of it looks as before in both renderers.
TEST(ImageRedaction, SixteenBitImagesKeepTheirDepthAndDecodeArray) {
  const auto deep_samples = [](int components) {
    std::string samples;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        for (int component = 0; component < components; ++component)
          samples += {'\xFF', static_cast<char>(x * 2 + y * 3 + component * 50)};
      }
    }
    return samples;
  };
  const auto decode = [](int components, const std::string& range) {
    std::string array;
    for (int i = 0; i < components; ++i)
      array += range;
    return " /BitsPerComponent 16 /Decode [" + array + "]";
  };
  const std::string soft_mask = "/SMask 6 0 R", stencil = "/Mask 6 0 R";
  const std::string deep_mask = Image("/ColorSpace /DeviceGray" + decode(1, "-254 1 "), deep_samples(1));
  const struct {
    const char* space;
    int components;
    std::string masking;
    std::string mask;
  } kCases[] = {
      {"/DeviceGray", 1, "", "null"},
      {"/DeviceGray", 1, "/Mask [65300 65400]", "null"},
      {"/DeviceRGB", 3, soft_mask, deep_mask},
      {"/DeviceCMYK", 4, soft_mask, Image(kGray, Samples("123456"))},
      {"/DeviceRGB", 3, stencil, Image("/ImageMask true", Bits("123456"))},
      {"[/CalRGB << /WhitePoint [.9505 1 1.089] /Gamma [1.8 1.8 1.8] >>]", 3, "", "null"},
      {"[/Lab << /WhitePoint [.9505 1 1.089] >>]", 3, "", "null"},
      {"[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [.2 .9 .1 .05] /N 1 >>]", 1,
       soft_mask, deep_mask},
  };
  for (const auto& [space, components, masking, mask] : kCases) {
    SCOPED_TRACE(testing::Message() << space << " " << masking);
    const std::string entries = "/ColorSpace " + std::string(space) + decode(components, "-254 1 ") + masking;
    std::vector<Sample> samples = {WithImage(Image(entries, deep_samples(components)), mask)};
    if (mask == "null") {
      samples.push_back({{"q" + kPlacement + "BI /W 128 /H 80 " + entries + " /F /AHx ID " +
                          test::ToHex(test::AsBytes(deep_samples(components))) + "> EI Q" + kMarker}});
    }
    // Through predictors, which poppler undoes otherwise than mutool at 16 bits for TIFF's.
    for (const std::string predictor : {"12", "2"}) {
      const std::string params = "<< /Predictor " + predictor + " /Colors " + std::to_string(components) +
                                 " /BitsPerComponent 16 /Columns 128 >>";
      samples.push_back(WithImage(Image(entries + " /Filter /FlateDecode /DecodeParms " + params,
                                        Encoded(params + " /FlateEncode", deep_samples(components))),
                                  mask));
    }
    // Run-length data, which takes more bytes than the samples, under a filter before it.
    samples.push_back(
        WithImage(Image(entries + " /Filter [/AHx /RL]",
                        test::ToHex(test::AsBytes(Encoded("0 /RunLengthEncode", deep_samples(components)))) + ">"),
                  mask));
    for (const Sample& sample : samples) {
      const Redacted result(sample.Build());
      ASSERT_TRUE(result.ok());
      std::vector<std::string> expected = {"image 16"};
      if (mask != "null")
        expected.push_back(mask == deep_mask ? "smask 16" : masking == stencil ? "mask 1" : "smask 8");
      std::vector<std::string> depths;
      for (const std::string& listed : ListedImages(result.Output()))
        depths.push_back(listed.substr(0, listed.find(' ')) + listed.substr(listed.rfind(' ')));
      EXPECT_EQ(depths, expected);
      for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler})
        EXPECT_EQ(CountChangesOutside(render(result.Input(), 72).at(0), render(result.Output(), 72).at(0), kArea, 2, 8),
                  0u);
    }
  }
}

// With the budget too small for an image under an area, or for the pixels that its few bytes claim again and again,
// the engine refuses; with enough, it redacts. The painted megabyte is charged while it is deflated, with as much for
// the deflated data, so that 1.5 MiB is too little though the data deflates to almost nothing.
TEST(ImageRedaction, TheMemoryBudgetBoundsWhatImagesTakeAndWhatTheyAreDecodedToInAll) {
  constexpr int kSide = 1000;
  const std::string zeros(kSide * kSide, '\0');
  const std::string image =
      StreamObject("/Subtype /Image /Width 1000 /Height 1000" + kGray + "/Filter [/FlateDecode /FlateDecode]",
                   Encoded("/FlateEncode", Encoded("/FlateEncode", zeros)));
  const struct {
    int uses;
    size_t budget;
    bool redacts;
  } kCases[] = {
      {1, 512 << 10, false},
      {1, 3 << 19, false},
      {1, 2 << 20, true},
      {3, 2 << 20, false},
      {3, IRedaction::kDefaultMemoryBudget, true},
  };
  for (const auto& [uses, budget, redacts] : kCases) {
    SCOPED_TRACE(testing::Message() << uses << " uses, budget " << budget);
    std::string drawing;
    // Each use in another place, so that each is painted apart.
    for (int i = 0; i < uses; ++i)
      drawing += "q 160 0 0 100 " + std::to_string(50 + i) + " 70 cm /I Do Q ";
    LibraryPdf pdf(WithImage(image, "null", drawing).Build());
    const ReleasePtr<IRedaction> engine = CreateRedaction();
    engine->SetFillColor(kRedactionMarkerColor);
    engine->SetMemoryBudget(budget);
    EXPECT_EQ(engine->Redact(&pdf.Document(), nullptr, nullptr, true, true), redacts);
    EXPECT_THAT(std::string(engine->FailureReason()),
                redacts ? testing::Matcher<std::string>(testing::IsEmpty())
                        : testing::StartsWith(
                              "an image under a marker needs more memory than the redaction's memory budget allows"));
  }
}

// JPEG 2000 data need not state its depth. Where the budget cannot hold the encoder's copy, its painted samples are
// deflated, and then state it, or poppler draws nothing of them.
TEST(ImageRedaction, JpegTwoThousandDeflatedStatesItsDepth) {
  const std::string image =
      StreamObject("/Subtype /Image" + kSize + "/ColorSpace /DeviceRGB /Filter /JPXDecode", JpxCodestream("123456", 3));
  const test::ScratchFolder folder;
  const std::string input = folder.Write("in.pdf", WithImage(image).Build());
  LibraryPdf pdf(test::ReadWholeFile(input));
  const ReleasePtr<IRedaction> engine = CreateRedaction();
  engine->SetFillColor(kRedactionMarkerColor);
  engine->SetMemoryBudget(256 << 10);
  ASSERT_TRUE(engine->Redact(&pdf.Document(), nullptr, nullptr, true, true));
  const std::string output = folder.Write("out.pdf", pdf.Save());
  EXPECT_THAT(ListedImages(output), testing::ElementsAre("image rgb 8"));
  EXPECT_EQ(CountChangesOutside(test::RenderWithPoppler(input, 72).at(0), test::RenderWithPoppler(output, 72).at(0),
                                kArea, 2, 8),
            0u);
}

// A JPEG 2000 image is charged for the band and the tile that its decoder holds at a time, not for all its samples
// again: a megapixel in colour takes 3 MB as a bitmap and about 13 MB more while it is decoded.
TEST(ImageRedaction, JpegTwoThousandIsChargedForWhatItsDecoderHolds) {
  constexpr int kSide = 1000;
  test::Picture picture = {kSide, kSide, 3, std::vector<uint8_t>(size_t{kSide} * kSide * 3)};
  for (size_t i = 0; i < picture.samples.size(); ++i)
    picture.samples[i] = static_cast<uint8_t>(i / 3 % kSide / 4 + i % 3 * 40);
  const test::ScratchFolder folder;
  test::ToolOutput({test::ProgramPath("halvane-probe"), "encode", folder.Write("in.pam", test::ToPam(picture)),
                    folder.Path("out.jp2")});
  const std::string image =
      StreamObject("/Subtype /Image /Width 1000 /Height 1000 /Filter /JPXDecode", folder.Read("out.jp2"));
  const struct {
    size_t budget;
    bool redacts;
  } kCases[] = {{12 << 20, false}, {24 << 20, true}};
  for (const auto& [budget, redacts] : kCases) {
    SCOPED_TRACE(budget);
    LibraryPdf pdf(WithImage(image).Build());
    const ReleasePtr<IRedaction> engine = CreateRedaction();
    engine->SetFillColor(kRedactionMarkerColor);
    engine->SetMemoryBudget(budget);
    EXPECT_EQ(engine->Redact(&pdf.Document(), nullptr, nullptr, true, true), redacts);
    EXPECT_STREQ(
        engine->FailureReason(),
        redacts
            ? ""
            : "an image under a marker needs more memory than the redaction's memory budget allows (page 1, object 5)");
  }
}

// The repainted data of three marked scans, noise that deflates to 4.8 MB each, passes a budget of 12 MB that holds
// one of them while it is painted: beyond a few megabytes, it waits in a temporary file until the document is written.
// Where that file cannot be made or written, they stay in memory and are charged, which this budget does not hold.
TEST(ImageRedaction, LargeReplacementsWaitOnDiskAndAreNotChargedToTheBudget) {
  constexpr int kScanWidth = 1600, kScanHeight = 1000, kScans = 3;
  std::mt19937 noise(1);
  Sample sample;
  for (int i = 0; i < kScans; ++i) {
    std::string samples(size_t{kScanWidth} * kScanHeight * 3, '\0');
    for (char& sample_byte : samples)
      sample_byte = static_cast<char>(noise());
    sample.more.push_back(StreamObject("/Subtype /Image /Width 1600 /Height 1000" + kRgb, samples));
    sample.contents.push_back("q" + kPlacement + "/I" + std::to_string(i) + " Do Q" + kMarker);
    sample.resources += "/I" + std::to_string(i) + " " + std::to_string(5 + i) + " 0 R ";
  }
  sample.resources = "/XObject << " + sample.resources + ">>";
  const test::ScratchFolder folder;
  const std::string input = folder.Write("in.pdf", sample.Build());
  enum class Disk { Writable, Missing, Full };
  for (const Disk disk : {Disk::Writable, Disk::Missing, Disk::Full}) {
    SCOPED_TRACE(static_cast<int>(disk));
    const bool can_write = disk == Disk::Writable;
    {
      LibraryPdf pdf(test::ReadWholeFile(input));
      const ReleasePtr<IRedaction> engine = CreateRedaction();
      engine->SetFillColor(kRedactionMarkerColor);
      engine->SetMemoryBudget(12 << 20);
      {
        const test::TemporaryFolder temporary(disk == Disk::Missing ? folder.Path("missing") : folder.Path());
        const std::unique_ptr<test::FullDisk> full = disk == Disk::Full ? test::FullDisk::Make() : nullptr;
        if (disk == Disk::Full && !full)
          continue;
        ASSERT_EQ(engine->Redact(&pdf.Document(), nullptr, nullptr, true, true), can_write);
      }
      const std::string reason = engine->FailureReason();
      EXPECT_EQ(reason.empty(), can_write) << reason;
      EXPECT_THAT(reason, testing::AnyOf(testing::IsEmpty(),
                                         testing::StartsWith("an image under a marker needs more memory than the "
                                                             "redaction's memory budget allows")));
      if (can_write)
        folder.Write("out.pdf", pdf.Save());
    }
    // The temporary file is gone with the document.
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"in.pdf", "out.pdf"}));
  }
  test::ToolOutput({"qpdf", "--check", folder.Path("out.pdf")});
  const std::vector<test::Picture> before = test::RenderWithMutool(input);
  const std::vector<test::Picture> after = test::RenderWithMutool(folder.Path("out.pdf"));
  ASSERT_EQ(after.size(), size_t{kScans});
  for (int page = 0; page < kScans; ++page) {
    EXPECT_EQ(CountChangesOutside(before[page], after[page], kArea, 2, 8), 0u) << page;
    EXPECT_NE(before[page].samples, after[page].samples) << page;
  }
}

// An image or a mask with far more pixels than its use shows on the page is refused before it is decoded; a photo
// drawn as a thumbnail is not.
TEST(ImageRedaction, PixelsFarBeyondWhatTheUseShowsAreRefusedBeforeTheyAreDecoded) {
  const auto zeros = [](int width, int height, int bits) {
    const std::string samples(static_cast<size_t>(width + (bits == 1 ? 7 : 0)) / (bits == 1 ? 8 : 1) * height, '\0');
    return Encoded("/FlateEncode", Encoded("/FlateEncode", samples));
  };
  const std::string twice = "/Filter [/FlateDecode /FlateDecode]";
  const struct {
    const char* name;
    std::string image;
    std::string mask;
    std::string drawing;
    bool redacts;
  } kCases[] = {
      {"a mask of 30000 by 30000 pixels on an image drawn 100 points wide",
       StreamObject("/Subtype /Image /Width 10 /Height 10 /SMask 6 0 R" + kGray, std::string(100, '\x80')),
       StreamObject("/Subtype /Image /Width 30000 /Height 30000" + kBilevel + twice, zeros(30000, 30000, 1)),
       "q 100 0 0 100 105 60 cm /I Do Q", false},
      {"a photo of 20 megapixels drawn an inch wide",
       StreamObject("/Subtype /Image /Width 5000 /Height 4000" + kGray + twice, zeros(5000, 4000, 8)), "null",
       "q 72 0 0 57.6 105 90 cm /I Do Q", true},
  };
  for (const auto& [name, image, mask, drawing, redacts] : kCases) {
    SCOPED_TRACE(name);
    LibraryPdf pdf(WithImage(image, mask, drawing).Build());
    const ReleasePtr<IRedaction> engine = CreateRedaction();
    engine->SetFillColor(kRedactionMarkerColor);
    EXPECT_EQ(engine->Redact(&pdf.Document(), nullptr, nullptr, true, true), redacts);
    EXPECT_THAT(std::string(engine->FailureReason()),
                redacts ? testing::Matcher<std::string>(testing::IsEmpty())
                        : testing::StartsWith("an image under a marker has far more pixels than the page shows of it"));
    if (!redacts) {
      EXPECT_THAT(Redacted(WithImage(image, mask, drawing).Build()).Files(), testing::ElementsAre("in.pdf"));
    }
  }
}

}  // namespace
