/*
 * Checks a JPEG 2000 decoder, encoder and plane recoder against OpenJPEG's command-line tools and
 * ImageMagick. Test files are built by hand: opj_compress makes a codestream from raw planes, and
 * small helpers wrap it in boxes whose contents are spelled out in hex. The fixture's scratch
 * folder carries files between the tools and the code under test, and a codestream stays there
 * until the next one is made. Decoded images are compared as byte strings. The plane tests change
 * samples through a callback, open the recoded result again and compare it with the same changes
 * made to their own copy.
 */
#include <gtest/gtest.h>

#include "codec/jpx/jpx_decoder.h"
#include "codec/jpx/jpx_encoder.h"
#include "codec/jpx/jpx_module.h"
#include "codec/jpx/jpx_planes.h"
#include "core/io/memory_stream.h"
#include "core/platform/pause.h"
#include "tests/codec/magick.h"

namespace {

using namespace test;

std::string Bytes(std::string_view hex) {
  return AsText(FromHex(hex));
}

// The size is big-endian and includes the eight bytes of size and type: "<a/>" gives 12. The top
// byte is fixed at zero, so the content has to stay below 16 MB.
std::string Box(const std::string& type, const std::string& content) {
  const size_t size = content.size() + 8;
  return std::string{0, static_cast<char>(size >> 16), static_cast<char>(size >> 8), static_cast<char>(size)} + type +
         content;
}

// Only the signature, the header box and the codestream are written, in this order; no file type
// box comes between them.
std::string Wrap(const std::string& header_boxes, const std::string& codestream) {
  return Box("jP  ", "\r\n\x87\n") + Box("jp2h", header_boxes) + Box("jp2c", codestream);
}

class Jpx : public testing::Test {
 protected:
  // Takes planes of big-endian samples, in the shape "width,height,components,bits,u or s".
  std::string Codestream(const std::string& shape, const std::string& planes,
                         std::vector<std::string> options = {"-n", "1"}) {
    // The fixed options go in front of the caller's. "-mct 0" keeps the components independent, so
    // that a decoded plane can be compared with the samples put in, and the default "-n 1" avoids
    // halving images only a pixel or so wide.
    options.insert(options.begin(), {"opj_compress", "-i", folder.Write("in.raw", planes), "-F", shape, "-mct", "0",
                                     "-o", folder.Path("out.j2k")});
    ToolOutput(options);
    return folder.Read("out.j2k");
  }

  // Two kinds of failure can be told apart: "(refused)" when no decoder or row reader is made, and
  // an empty string when there is a reader but it gives no rows.
  std::string Decode(const std::string& file, JpxDecodeFlags flags = {}, const std::vector<uint8_t>& map = {}) {
    const auto decoder = jpx.CreateDecoder(AsBytes(file), flags);
    if (!decoder)
      return "(refused)";
    const JpxImageInfo info = jpx.GetImageInfo(*decoder).value();
    // The row length depends on whether the components are counted as stored or as put out; a
    // palette image, for example, may store one and put out three.
    const size_t pitch = size_t{info.width} * (flags.use_output_count ? info.output_components : info.components);
    const auto rows = jpx.CreateScanlineDecoder(*decoder, pitch, map);
    // The row limit is out of reach, so reading ends where the decoder's rows end.
    return rows ? ReadRows(*rows, pitch, INT32_MAX) : "(refused)";
  }

  std::string Dump(const std::string& file) { return ToolOutput({"opj_dump", "-i", folder.Write("dump.jp2", file)}); }

  // The samples of each plane, gathered from its strips, and the number of strips.
  struct ReadPlanes {
    std::vector<std::vector<int32_t>> samples;
    int strips = 0;
  };
  // Recode is what hands out the samples, so reading means recoding with a callback that changes
  // nothing and dropping the result.
  static ReadPlanes Read(const CJPX_Planes& planes) {
    ReadPlanes read{std::vector<std::vector<int32_t>>(planes.Planes().size())};
    const auto gather = [&](std::span<const CJPX_Planes::StripRows> strip) {
      ++read.strips;
      for (size_t i = 0; i < strip.size(); ++i) {
        // A strip must begin where the plane gathered so far ends: after two rows of width 4 there
        // are 8 samples, and `first_row` must be 2. A gap, an overlap or a wrong order fails here.
        EXPECT_EQ(strip[i].first_row * planes.Planes()[i].width, read.samples[i].size());
        read.samples[i].insert(read.samples[i].end(), strip[i].samples.begin(), strip[i].samples.end());
      }
    };
    EXPECT_TRUE(planes.Recode(gather));
    return read;
  }

  // Method 1, an enumerated colour space, then two zero bytes and the code 16 for sRGB.
  const std::string srgb = Box("colr", Bytes("010000 00000010"));
  ScratchFolder folder;
  CCodec_JpxModule jpx;
};

TEST_F(Jpx, CorpusDecodesAsInImageMagick) {
  SKIP_WITHOUT_CORPUS();
  for (const std::string& path : CorpusFiles("images")) {
    if (!path.ends_with(".jp2") && !path.ends_with(".jpf"))
      continue;
    SCOPED_TRACE(path);
    const std::string ours = Decode(ReadWholeFile(path), {.use_output_count = path.find("rgba") == path.npos});
    // The search starts at the last slash, so folder names do not count.
    const auto has = [&](const char* word) { return path.find(word, path.rfind('/')) != path.npos; };
    // Such a file gets as far as a row reader but yields no rows.
    if (has("overflow")) {
      EXPECT_EQ(ours, "");
    } else if (!has("gray")) {
      // A CMYK file is compared as "rgba" because ImageMagick takes its fourth component for
      // alpha.
      const std::string layout = has("cmyk") ? "rgba" : has("rgba") ? "bgra" : "bgr";
      // We shift 4-bit samples and cut 16-bit ones.
      EXPECT_LE(Distance(ours, MagickSamples("jp2:" + path, layout)), has("-u4") ? 30 : has("-u16") ? 1 : 0);
    } else {
      EXPECT_EQ(DistanceFromMagick(folder.Write("gray.jp2", ReadWholeFile(path))), 0);
    }
  }
}

TEST_F(Jpx, EveryDepthAndSignArrivesAsBytes) {
  // Signed samples are moved up by half their range, so 80 in eight bits, which is -128, becomes
  // 00. Twelve bits are scaled and cut: 2048 of 4095 is 127.5 of 255, hence 7F, where a shift
  // would give 80.
  const struct {
    const char *type, *samples, *expected;
  } cases[] = {
      {"4,u", "00 01 0F", "00 10 F0"},        {"8,s", "80 00 7F", "00 80 FF"},
      {"12,u", "0000 0800 0FFF", "00 7F FF"}, {"12,s", "F800 0000 07FF", "00 7F FF"},
      {"16,u", "00FF 0101 FFFF", "00 01 FF"},
  };
  for (const auto& [type, samples, expected] : cases)
    EXPECT_EQ(Decode(Codestream(std::string("3,1,1,") + type, Bytes(samples))), Bytes(expected)) << type;
  // 60 is 0110 0000, so the three pixels are 0, 1 and 1. They come back as these values and are
  // not stretched to FF.
  const auto bilevel = CQX_DIBitmap::Make(3, 1, QxFormat1bppMask);
  *bilevel->GetBuffer() = 0x60;
  EXPECT_EQ(Decode(TextOr(CJPX_Encoder::Create(*bilevel)->Encode())), Bytes("00 01 01"));
}

TEST_F(Jpx, BoxesDecideWhatTheComponentsMean) {
  const std::string four = Codestream("1,1,4,8,u", Bytes("10 20 30 40"));
  const auto with_alpha = [&](const char* definitions) {
    return ToHex(AsBytes(Decode(Wrap(srgb + Box("cdef", Bytes(definitions)), four), {.use_output_count = false})));
  };
  // Each entry gives a component, its type and the colour it belongs to. Component 0 is opacity,
  // and 1, 2 and 3 are blue, green and red, so blue, green, red, alpha reads 20 30 40 10.
  EXPECT_EQ(with_alpha("0004 000000010000 000100000003 000200000002 000300000001"), "20304010");
  // These entries name a component, a colour and an association that do not fit. The colours fall
  // back to their stored order, while the opacity of component 3 still holds.
  EXPECT_EQ(with_alpha("0004 7FFF00000001 000100007FFF 000200000000 000300010000"), "30201040");
  EXPECT_EQ(Decode(Wrap(srgb, four)), Bytes("30 20 10"));
  // A map shorter than the component count leaves the rest in place, so the 40 stays last. Naming
  // a component twice, or one past the last, is refused.
  EXPECT_EQ(Decode(four, {.raw_components = true}, {2, 1, 0}), Bytes("30 20 10 40"));
  EXPECT_EQ(Decode(four, {.raw_components = true}, {0, 0, 1}), "(refused)");
  EXPECT_EQ(Decode(four, {.raw_components = true}, {0, 1, 2, 4}), "(refused)");

  const std::string indexes = Codestream("3,1,1,8,u", Bytes("00 01 09"));
  // Two entries of three columns, each eight bits unsigned. Index 09 is past the end and takes the
  // last entry, 04 05 06, which is put out blue first.
  const std::string palette = srgb + Box("pclr", Bytes("0002 03 070707 010203 040506"));
  EXPECT_EQ(Decode(Wrap(palette, indexes)), Bytes("030201 060504 060504"));
  // The first mapping names component 5 and the second column 9. Neither exists, and the image
  // decodes as if there were no mapping.
  EXPECT_EQ(Decode(Wrap(palette + Box("cmap", Bytes("00050100 00000109")), indexes)), Bytes("030201 060504 060504"));
  EXPECT_EQ(Decode(Wrap(palette, indexes), {.raw_components = true}), Bytes("00 01 09"));
  // The second entry ends after one of its three bytes.
  EXPECT_EQ(Decode(Wrap(srgb + Box("pclr", Bytes("0002 03 070707 01")), indexes)), "(refused)");
}

TEST_F(Jpx, ProfilesConvertEightAndSixteenBitsAlike) {
  const std::string profile = ReadWholeFile("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
  const auto with = [](const std::string& icc, const std::string& codestream) {
    return Wrap(Box("colr", Bytes("020000") + icc), codestream);
  };
  const std::string narrow = Codestream("1,1,3,8,u", Bytes("66 99 CC"));
  // transicc gives 66, 154, 208.
  EXPECT_LE(Distance(Decode(with(profile, narrow)), Bytes("D0 9A 42")), 1);
  EXPECT_LE(Distance(Decode(with(profile, Codestream("1,1,3,16,u", Bytes("6640 99B0 CCF0")))), Bytes("D0 9A 42")), 2);
  // 130 bytes keep the 128-byte header but cut off the tag table, so the samples pass through
  // unconverted, only turned to blue first.
  EXPECT_EQ(Decode(with(profile.substr(0, 130), narrow)), Bytes("CC 99 66"));
  // Bytes 16 to 19 of an ICC header name the colour space of the data. With YCbr there, only the
  // first component comes out; with XYZ, or when the data stops inside this field, the file is
  // refused.
  EXPECT_EQ(Decode(with(std::string(profile).replace(16, 4, "YCbr"), narrow)), Bytes("66"));
  EXPECT_EQ(Decode(with(std::string(profile).replace(16, 4, "XYZ "), narrow)), "(refused)");
  EXPECT_EQ(Decode(with(profile.substr(0, 18), narrow)), "(refused)");
}

// Large enough for two bands, which meet at an odd row.
TEST_F(Jpx, SubsampledTilesAreWidenedAndConverted) {
  constexpr size_t kSize = 1300;
  std::string planes(kSize * kSize, '\x80'), expected;
  // The two colour planes have half the width and height. The first changes from row to row, the
  // second once at column 100, so errors in either direction show.
  for (size_t y = 0; y < kSize / 2; ++y)
    planes.append(kSize / 2, static_cast<char>(100 + y % 50));
  for (size_t y = 0; y < kSize / 2; ++y)
    planes.append(100, '\x80').append(kSize / 2 - 100, '\xA0');
  for (size_t y = 0; y < kSize; ++y) {
    for (size_t x = 0; x < kSize; ++x) {
      // Halving `y` finds the row that was stored for it, and 200 is column 100 at full width.
      // Both values are taken relative to 128.
      const double cb = static_cast<double>(y / 2 % 50) - 28, cr = x < 200 ? 0 : 32;
      // Blue, green and red in output order. Adding 128.5 and cutting rounds to the nearest: 1.402
      // * 32 is 44.864, so red becomes 173.
      for (const double value : {1.772 * cb, -0.34413 * cb - 0.71414 * cr, 1.402 * cr})
        expected += static_cast<char>(static_cast<int>(128.5 + value));
    }
  }
  // The tile height of 379 is odd, so rows 378 and 379 share one stored colour row but lie in
  // different tiles.
  EXPECT_EQ(Distance(Decode(Codestream("1300,1300,3,8,u@1x1:2x2:2x2", planes, {"-t", "700,379", "-n", "3"})), expected),
            0);
}

TEST_F(Jpx, PausesRegionsAndDownScaling) {
  const std::string samples = MixedBytes(size_t{100} * 1100);
  const std::string file = Codestream("100,1100,1,8,u", samples, {"-n", "3", "-d", "3,5"});
  const auto decoder = jpx.CreateDecoder(AsBytes(file), {});
  std::vector<uint8_t> pixels(samples.size());
  // A pitch of 99 cannot hold a row of 100 samples and must be refused before anything is decoded.
  EXPECT_FALSE(jpx.PrepareDecode(*decoder, pixels, 99, {}));
  ASSERT_TRUE(jpx.PrepareDecode(*decoder, pixels, 100, {}));
  CQX_Pause pause;
  // The pause is honoured between steps, and each call continues where the last one stopped. The
  // pixels are whole only after the fourth.
  for (const JpxProgress progress :
       {JpxProgress::Paused, JpxProgress::Paused, JpxProgress::Paused, JpxProgress::Finished})
    EXPECT_EQ(jpx.ContinueDecode(*decoder, &pause), progress);
  EXPECT_EQ(Distance(AsText(pixels), samples), 0);

  decoder->SetRegion({7, 901, 5, 2});
  ASSERT_TRUE(jpx.Decode(*decoder, pixels, 5, {}));
  // The region is x, y, width and height, counted from the image's own corner although the file
  // has an offset of 3, 5. Row 901, column 7 is sample 901 * 100 + 7 = 90107.
  EXPECT_EQ(AsText(pixels).substr(0, 10), samples.substr(90107, 5) + samples.substr(90207, 5));
  // The left edge plus the width wraps round to 1 in 32 bits, so a check on the plain sum would
  // let this region pass.
  decoder->SetRegion({UINT32_MAX, 0, 2, 1});
  EXPECT_FALSE(jpx.Decode(*decoder, pixels, 100, {}));
  EXPECT_EQ(decoder->Status(), JpxStatus::Rejected);
  EXPECT_TRUE(decoder->Message().AsView().ends_with("within dimensions 100 x 1100.\n"));

  // The ratios are 8 and 6, and the lesser one decides: 4 is the largest power of two within it.
  // The sign of a target size does not count.
  EXPECT_EQ(QxJpxChooseDownScale(4000, 3000, 500, -500), 4u);
  EXPECT_EQ(QxJpxChooseDownScale(300, 300, 1, 1), 1u);
  // The options act on decoders made afterwards. The file has three resolutions, hence two
  // halvings, so 4 is the most it can be reduced by, however small the target.
  jpx.SetOptions(1, 1);
  EXPECT_EQ(jpx.GetDownScaleFactor(*jpx.CreateDecoder(AsBytes(file), {})), 4u);
  // "-r 2" drops two resolutions, which is the same factor of 4. It reads the out.j2k left by the
  // Codestream call above.
  ToolOutput({"opj_decompress", "-r", "2", "-i", folder.Path("out.j2k"), "-o", folder.Path("small.raw")});
  EXPECT_EQ(Distance(Decode(file), folder.Read("small.raw")), 0);
}

TEST_F(Jpx, DamagedAndOversizedFilesFail) {
  const std::string file = Codestream("64,64,1,8,u", MixedBytes(4096));
  EXPECT_EQ(Decode(""), "(refused)");
  EXPECT_EQ(Decode(file.substr(0, file.size() / 2)), "");
  // Width and height stand at offset 8, behind two markers, a length and the capabilities field.
  // The header now claims 1048576 samples each way, and no decoder is made.
  EXPECT_EQ(Decode(std::string(file).replace(8, 8, Bytes("00100000 00100000"))), "(refused)");
}

// What decoding holds at once, from the header alone: a lone tile of fewer than 48 million samples whole at four bytes
// a sample, a larger one in windows of 8 million samples at twelve, and tiles a row of them at a time with one tile
// more.
TEST_F(Jpx, DecodingHoldsOneBandAtATime) {
  const std::string file = Codestream("64,64,1,8,u", MixedBytes(4096));
  const auto megabytes = [](uint64_t bytes) { return static_cast<double>(bytes) / 1e6; };
  // At 8000 samples a row, a window of 2^23 samples has 1048 whole rows. In the tiled case a row
  // of tiles and one tile more take four bytes a sample, and the finished band of 1024 rows adds
  // one byte for each.
  const struct {
    const char* size;
    const char* tile;
    double held;
  } cases[] = {
      {"00000FA0 00000BB8", "00000FA0 00000BB8", 12e6 * 4},
      {"00001F40 00001F40", "00001F40 00001F40", 1048 * 8000 * 12.0},
      {"00001F40 00001F40", "00000400 00000400", (1024 * 8000 + 1024 * 1024) * 4.0 + 1024 * 8000},
  };
  for (const auto& [size, tile, held] : cases) {
    SCOPED_TRACE(size);
    // The image size is at offset 8 and the tile size at 24. Only the header is changed, as the
    // data behind it is not decoded here.
    const std::string claimed = std::string(file).replace(8, 8, Bytes(size)).replace(24, 8, Bytes(tile));
    const auto decoder = jpx.CreateDecoder(AsBytes(claimed), {});
    ASSERT_TRUE(decoder);
    EXPECT_NEAR(megabytes(jpx.GetHeldBytes(*decoder, jpx.GetImageInfo(*decoder)->width)), megabytes(held), 2);
  }
}

TEST_F(Jpx, LosslessFilesReadBackExactly) {
  for (const NoiseBitmap& noise : NoiseOfEveryKind()) {
    SCOPED_TRACE(noise.bitmap->GetWidth());
    const auto encoder = CJPX_Encoder::Create(*noise.bitmap);
    encoder->SetLossless(true);
    const std::string file = TextOr(encoder->Encode());
    const std::string path = folder.Write("ours.jp2", file);
    if (noise.bitmap->IsCmyk()) {
      // ImageMagick takes the fourth component for alpha.
      EXPECT_EQ(MagickSamples(path, "rgba"), noise.samples);
      EXPECT_EQ(jpx.GetColorSpaceCode(*jpx.CreateDecoder(AsBytes(file), {})), JpxColorSpace::Cmyk);
      continue;
    }
    // OpenJPEG does the decoding, so an error shared by this encoder and its own decoder would
    // still be seen.
    ToolOutput({"opj_decompress", "-i", path, "-o", folder.Path("back.png")});
    EXPECT_EQ(Distance(MagickSamples(folder.Path("back.png"), "bgra"), noise.samples), 0);
  }
}

// Each component comes at its own size, depth and sign, and is coded again without loss behind the boxes that tell
// what the components mean; metadata beside them is left out.
TEST_F(Jpx, PlanesAreCodedAgainBehindTheirOwnHeader) {
  const struct {
    const char* shape;
    std::string planes;
    std::vector<uint32_t> widths, steps, bits;
    bool is_signed;
  } cases[] = {
      {"4,2,3,8,u@1x1:2x2:2x2", Bytes("10 20 30 40 50 60 70 80 81 82 91 92"), {4, 2, 2}, {1, 2, 2}, {8, 8, 8}, false},
      {"3,2,1,12,s", Bytes("F800 0000 07FF 0001 0002 0003"), {3}, {1}, {12}, true},
  };
  for (const auto& [shape, planes, widths, steps, bits, is_signed] : cases) {
    SCOPED_TRACE(shape);
    // Both cases share this header, although the second image is 3 x 2 with one component. What is
    // tested is that the header comes through byte for byte, not that it fits.
    const std::string header =
        Box("ihdr", Bytes("00000002 00000004 0003 07 07 00 00")) + srgb + Box("cdef", Bytes("0001 000000010000"));
    const std::string kept = Box("jP  ", "\r\n\x87\n") + Box("jp2h", header);
    const std::string file = kept + Box("xml ", "<secret/>") + Box("jp2c", Codestream(shape, planes));
    const std::unique_ptr<CJPX_Planes> decoded = CJPX_Planes::Open(AsBytes(file));
    ASSERT_TRUE(decoded);
    std::vector<bool> opacity(widths.size());
    // The definition box lists component 0 with type 1, opacity.
    opacity[0] = true;
    EXPECT_EQ(decoded->OpacityComponents(), opacity);
    std::span<const CJPX_Planes::Plane> components = decoded->Planes();
    ASSERT_EQ(components.size(), widths.size());
    for (size_t i = 0; i < components.size(); ++i) {
      EXPECT_EQ(components[i].width, widths[i]);
      EXPECT_EQ(components[i].step_x, steps[i]);
      EXPECT_EQ(components[i].bits, bits[i]);
      EXPECT_EQ(components[i].is_signed, is_signed);
    }
    std::vector<std::vector<int32_t>> samples(components.size());
    const std::string again = TextOr(decoded->Recode([&](std::span<const CJPX_Planes::StripRows> strip) {
      for (size_t i = 0; i < strip.size(); ++i) {
        // The sample is changed before the copy is taken, so `samples` holds what the new file has
        // to contain. Least() is 0 for the unsigned planes and -2048 for signed twelve bits.
        strip[i].samples[1] = components[i].Least();
        // Assigning instead of appending is enough because these images are small enough to come
        // as one strip.
        samples[i].assign(strip[i].samples.begin(), strip[i].samples.end());
      }
    }));
    EXPECT_EQ(again.substr(0, kept.size()), kept);
    EXPECT_EQ(again.find("secret"), again.npos);
    const std::unique_ptr<CJPX_Planes> back = CJPX_Planes::Open(AsBytes(again));
    ASSERT_TRUE(back);
    EXPECT_EQ(Read(*back).samples, samples);

    // A row of pixels in the same header, whose size it gives.
    const std::vector<std::vector<int32_t>> row(5, std::vector<int32_t>(components.size(), 1));
    const std::string probe = TextOr(decoded->EncodeRow(row));
    EXPECT_NE(probe.find(Box("ihdr", Bytes("00000001 00000005 0003 07 07 00 00"))), probe.npos);
    const std::unique_ptr<CJPX_Planes> pixels = CJPX_Planes::Open(AsBytes(probe));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->Width(), 5u);
    EXPECT_EQ(Read(*pixels).samples[0], std::vector<int32_t>(5, 1));
  }
  // The codestream stops right after its first two markers, so there is no size to read.
  EXPECT_FALSE(CJPX_Planes::Open(AsBytes(Box("jP  ", "\r\n\x87\n") + Box("jp2c", "\xFF\x4F\xFF\x51"))));
}

// An image of more samples than a strip takes is coded again strip by strip, each a tile of the image's width, and
// reads back exactly as changed, whatever tiles, layers, precincts,
// offset and depth the original had; coding it holds far less than its samples.
TEST_F(Jpx, PlanesOfManyStripsAreCodedAgainWithoutLoss) {
  const struct {
    const char* shape;
    uint32_t width, height, bits;
    std::vector<uint32_t> steps;
    std::vector<std::string> options;
  } cases[] = {
      {"3001,2001,3,8,u@1x1:2x2:2x2",
       3001,
       2001,
       8,
       {1, 2, 2},
       {"-t", "512,700", "-r", "30,10,1", "-c", "[128,128],[64,64]"}},
      {"3001,3001,1,16,u", 3001, 3001, 16, {1}, {"-t", "1000,1000", "-n", "3", "-d", "3,5"}},
  };
  for (const auto& [shape, width, height, bits, steps, options] : cases) {
    SCOPED_TRACE(shape);
    std::string raw;
    std::vector<std::vector<int32_t>> planes;
    for (const uint32_t step : steps) {
      planes.emplace_back();
      // Rounded up, as a last odd row or column still has a sample: 2001 rows at step 2 give 1001.
      for (uint32_t y = 0; y < (height + step - 1) / step; ++y) {
        for (uint32_t x = 0; x < (width + step - 1) / step; ++x) {
          // The pattern varies along both axes and jumps by 1000 at uneven intervals, so swapped
          // or shifted rows do not pass for the right ones.
          const int32_t sample = static_cast<int32_t>((x * 7 + y * 3 + (x / 5 + y / 3) % 4 * 1000) % (1u << bits));
          planes.back().push_back(sample);
          // Samples deeper than eight bits go out as two bytes, high byte first.
          if (bits > 8)
            raw += static_cast<char>(sample >> 8);
          raw += static_cast<char>(sample);
        }
      }
    }
    const std::string file = Codestream(shape, raw, options);
    const std::unique_ptr<CJPX_Planes> decoded = CJPX_Planes::Open(AsBytes(file));
    ASSERT_TRUE(decoded);
    uint64_t samples = 0;
    for (size_t i = 0; i < planes.size(); ++i) {
      EXPECT_EQ(decoded->Planes()[i].step_y, steps[i]);
      samples += planes[i].size();
    }
    EXPECT_LT(decoded->HeldBytes(), samples * 20);
    const ReadPlanes original = Read(*decoded);
    // Without a second strip the joins between strips would go untested.
    EXPECT_GT(original.strips, 1);
    // opj_compress lays out raw planes of subsampled components otherwise; there the whole decoded file is the truth.
    if (steps.size() == 1) {
      EXPECT_EQ(original.samples, planes);
    }
    // From here on the decoder's own reading is the reference, whatever the order in which
    // opj_compress took the raw planes.
    planes = original.samples;
    // The first sample of every row of every strip becomes the component's least.
    const std::string again = TextOr(decoded->Recode([&](std::span<const CJPX_Planes::StripRows> strip) {
      for (size_t i = 0; i < strip.size(); ++i) {
        const uint32_t plane_width = decoded->Planes()[i].width;
        for (uint32_t row = 0; row < strip[i].rows; ++row) {
          strip[i].samples[size_t{row} * plane_width] = 0;
          // The callback's row is relative to the strip, and the copy's is not: row 2 of a strip
          // that begins at 1000 is row 1002, at 1002 * 3001 in a plane of that width. Zero is the
          // least value because all planes here are unsigned.
          planes[i][(size_t{strip[i].first_row} + row) * plane_width] = 0;
        }
      }
    }));
    const std::unique_ptr<CJPX_Planes> back = CJPX_Planes::Open(AsBytes(again));
    ASSERT_TRUE(back);
    EXPECT_EQ(Read(*back).samples, planes);
  }
}

// Entries added to the palette follow its own in the palette box of the codings that follow, at each column's depth
// and sign, until they are taken away; a palette of more than 1024 entries, or data without one, takes none.
TEST_F(Jpx, EntriesAddedToAPaletteAreCodedAfterItsOwn) {
  const std::string indexes = Codestream("3,1,1,8,u", Bytes("00 01 01"));
  // Depth byte 07 means eight bits unsigned. In 83 the high bit means signed and the rest four
  // bits, so that column runs from -8 to 7 and its entry FE is -2.
  const std::string palette = Box("pclr", Bytes("0002 02 07 83 0102 03FE"));
  const std::string file = Wrap(srgb + palette + Box("cmap", Bytes("00000100 00000101")), indexes);
  const std::unique_ptr<CJPX_Planes> planes = CJPX_Planes::Open(AsBytes(file));
  ASSERT_TRUE(planes);
  const std::vector<CJPX_Planes::PaletteColumn> columns = planes->PaletteColumns();
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[1].Least(), -8);
  EXPECT_EQ(columns[1].Most(), 7);
  const std::vector<std::vector<int32_t>> entries = {{255, -8}, {0, 7}}, row = {{0}, {3}};
  // The count rises to 4, and the entries 255, -8 and 0, 7 follow as FFF8 and 0007, the signed
  // value filling its whole byte.
  const std::string added = Box("pclr", Bytes("0004 02 07 83 0102 03FE FFF8 0007"));
  ASSERT_TRUE(planes->SetAddedPaletteEntries(entries));
  EXPECT_NE(TextOr(planes->EncodeRow(row)).find(added), std::string::npos);
  ASSERT_TRUE(planes->SetAddedPaletteEntries({}));
  EXPECT_NE(TextOr(planes->EncodeRow(row)).find(palette), std::string::npos);
  // 1023 entries and the two already there make 1025, one too many. The next call gives one value
  // for two columns. After both refusals the palette must still be coded as it was.
  EXPECT_FALSE(planes->SetAddedPaletteEntries(std::vector(1023, std::vector<int32_t>{0, 0})));
  EXPECT_FALSE(planes->SetAddedPaletteEntries(std::vector(1, std::vector<int32_t>{0})));
  EXPECT_NE(TextOr(planes->EncodeRow(row)).find(palette), std::string::npos);
  EXPECT_FALSE(CJPX_Planes::Open(AsBytes(indexes))->SetAddedPaletteEntries(entries));

  ASSERT_TRUE(planes->SetAddedPaletteEntries(entries));
  // The planes read the file as they go, so it must outlive them.
  const std::string recoded =
      TextOr(planes->Recode([](std::span<const CJPX_Planes::StripRows> strip) { strip[0].samples[2] = 3; }));
  const std::unique_ptr<CJPX_Planes> back = CJPX_Planes::Open(AsBytes(recoded));
  ASSERT_TRUE(back);
  // Index 3, set by the callback, is the second added entry, so it is valid only if the new file
  // holds all four.
  EXPECT_EQ(back->PaletteEntries(), 4u);
  EXPECT_EQ(Read(*back).samples[0], (std::vector<int32_t>{0, 1, 3}));
}

TEST_F(Jpx, MasksAreDeclaredGray) {
  for (const QxPixelFormat format : {QxFormat1bppMask, QxFormat8bppMask}) {
    const NoiseBitmap noise(8, 8, format);
    const std::string file = TextOr(CJPX_Encoder::Create(*noise.bitmap)->Encode());
    // The last four bytes are the enumerated code 17, greyscale.
    EXPECT_NE(file.find(Box("colr", Bytes("010000 00000011"))), file.npos) << noise.bitmap->GetBpp();
  }
}

TEST_F(Jpx, RateControl) {
  const NoiseBitmap noise(100, 100, QxFormat8bppGray);
  const auto encoder = CJPX_Encoder::Create(*noise.bitmap);
  const auto size = [&] { return static_cast<double>(TextOr(encoder->Encode()).size()); };
  // The same encoder is used throughout, so each setting has to replace the one before it.
  encoder->SetQuality(10);
  const double poor = size();
  encoder->SetQuality(90);
  EXPECT_GT(size(), poor * 2);
  // The image is 10000 bytes, so a ratio of 10 aims at 1000. Half a bit a pixel is 5000 bits, or
  // 625 bytes.
  encoder->SetCompressionRatio(10);
  EXPECT_NEAR(size(), 1000, 200);
  encoder->SetRate(0.5);
  EXPECT_NEAR(size(), 625, 200);

  // Lossless coding and a quality below the full one contradict each other, and the encoder fails.
  // With a target size it goes on instead, warns, and codes with the irreversible filter, which
  // the dump shows as qmfbid=0.
  encoder->SetLossless(true);
  encoder->SetQuality(50);
  EXPECT_FALSE(encoder->Encode());
  EXPECT_TRUE(encoder->GetMessage().AsView().starts_with("Error  : The 9/7 filter"));
  encoder->SetTargetSize(1000);
  EXPECT_NE(Dump(TextOr(encoder->Encode())).find("qmfbid=0"), std::string::npos);
  EXPECT_TRUE(encoder->GetMessage().AsView().starts_with("Warning: The 9/7 filter"));
}

TEST_F(Jpx, SettingsReachTheFile) {
  CJPX_Encoder encoder;
  EXPECT_FALSE(encoder.Encode());
  EXPECT_EQ(encoder.GetMessage(), "No source added.\n");
  // The expression is false only when each setter refuses its value, as the first one to accept
  // would make it true.
  EXPECT_FALSE(encoder.SetQuality(101) || encoder.SetLayers(33) || encoder.SetCodeBlockSize(65536, 65536) ||
               encoder.SetTileSize(1025, 1024) || encoder.AddRoi({0, 0, 1001, 1}) ||
               encoder.SetIccProfile(AsBytes("no profile")));

  // The image is 1100 wide and starts at 5, and the tiles are 1024 wide and start at 1. It
  // therefore reaches from the first tile into the second, which gives "tw=2" below.
  const NoiseBitmap noise(1100, 20, QxFormatRgb);
  const JpxUuid identifier{1, 2, 3};
  encoder.SetResolution(300, 150, true);
  // All settings must be accepted for the assertion to hold.
  ASSERT_TRUE(encoder.SetSource(*noise.bitmap) && encoder.SetLayers(3) && encoder.SetLevels(2) &&
              encoder.SetProgressionOrder(2) && encoder.SetCodeBlockSize(32, 16) && encoder.SetTileSize(1024, 1024) &&
              encoder.SetImageOffset(5, 7) && encoder.SetTileOffset(1, 2) && encoder.AddRoi({1, 2, 3, 4}) &&
              encoder.AddItemB(AsBytes("<a/>")) && encoder.AddItemC(AsBytes("remark")) &&
              encoder.AddUuidListItem({&identifier, 1}, AsBytes("url")));
  const auto stream = QxCreateMemoryStream(true);
  ASSERT_TRUE(encoder.EncodeTo(*stream));
  // The region of interest is accepted as a setting but cannot be applied; that leaves a message
  // and does not stop the encoding.
  EXPECT_TRUE(encoder.GetMessage().AsView().starts_with("ROI 1 2 3 4 could not set"));
  const std::string file = AsText({stream->GetFirstBlock(), static_cast<size_t>(stream->GetSize())});
  const std::string dump = Dump(file);
  // Two levels of halving make three resolutions, and the block height of 16 is shown as 2^4.
  for (const char* fact :
       {"x0=5, y0=7", "tx0=1, ty0=2", "tw=2", "prg=0x2", "numlayers=3", "numresolutions=3", "cblkh=2^4"})
    EXPECT_NE(dump.find(fact), dump.npos) << fact;
  EXPECT_NE(file.find(Box("xml ", "<a/>")), file.npos);
  // A row is 1100 * 3 = 3300 bytes, already a multiple of four, so the bitmap's buffer can be
  // compared as it stands.
  EXPECT_EQ(Distance(Decode(file), AsText({noise.bitmap->GetBuffer(), size_t{3300} * 20})), 0);
  const JpxResolution resolution = jpx.GetImageInfo(*jpx.CreateDecoder(AsBytes(file), {}))->resolution.value();
  EXPECT_EQ(std::pair(resolution.x, resolution.y), std::pair(300u, 150u));
}

}  // namespace
