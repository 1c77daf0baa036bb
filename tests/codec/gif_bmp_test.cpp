/*
 * Decodes GIF and BMP files through feeders that hand the progressive modules a file in pieces of
 * a chosen size. ReadGif and ReadBmp turn the outcome, be it rows, an error message or a lack of
 * data, into one string, and WholeAndInPieces checks that this string does not depend on where the
 * pieces are cut. Files made by ImageMagick are compared with its own reading of them;
 * hand-written bytes cover damaged and unusual files.
 */
#include <gtest/gtest.h>

#include "codec/dib_attribute.h"
#include "tests/codec/magick.h"
#include "tests/support/piece_feeder.h"

namespace {

using namespace test;
using enum ProgressiveStatus;

// Such as "1:0a0b 0:0c0d".
std::string Show(const std::vector<DeliveredRow>& rows) {
  // The numbers are kept in order of delivery, which need not run from the top: interlaced GIF and
  // bottom-up BMP files show it here.
  std::string text;
  for (const DeliveredRow& row : rows)
    text += (text.empty() ? "" : " ") + std::to_string(row.number) + ":" + ToHex(row.bytes);
  return text;
}

// The rows of every frame, or the error.
std::string ReadGif(std::span<const uint8_t> file, size_t piece_size) {
  // The scan has to finish first, because it finds the number of frames. A frame that does not
  // decode ends the loop, and the rows gathered so far give way to the error or to "(short)".
  CCodec_GifModule module;
  GifFeeder gif(module, file, piece_size);
  ProgressiveStatus status = gif.Scan();
  std::string text;
  for (size_t i = 0; status == Done && i < gif.frame_count; ++i) {
    status = gif.Decode(i);
    text += "[" + Show(gif.rows) + "]";
  }
  // A status that is neither Done nor Error means that the feeder had no more data to give.
  return status == Done ? text : status == Error ? module.GetLastError() : "(short)";
}

// Has the same signature as ReadGif, so that WholeAndInPieces can take either.
std::string ReadBmp(std::span<const uint8_t> file, size_t piece_size) {
  CCodec_BmpModule module;
  BmpFeeder bmp(module, file, piece_size);
  ProgressiveStatus status = bmp.ReadHeader();
  if (status == Done)
    status = bmp.Decode();
  return status == Done ? Show(bmp.rows) : status == Error ? module.GetLastError() : "(short)";
}

std::string WholeAndInPieces(decltype(ReadGif) read, std::span<const uint8_t> file) {
  // The result for the undivided file is the reference. Single bytes put a break at every
  // position, and pieces of 7 bytes fall across fields of 2 and 4 bytes in changing ways.
  const std::string whole = read(file, file.size());
  for (const size_t piece_size : {1, 7})
    EXPECT_TRUE(read(file, piece_size) == whole) << "in pieces of " << piece_size;
  return whole;
}

TEST(Gif, DecodesAsInImageMagick) {
  const ScratchFolder folder;
  // Noise, which fills the code table.
  Picture picture = GradientPicture(131, 90, 3);
  // Only the first half of the samples is replaced; the rest keeps the smooth gradient, so one
  // file has both hard and easy data.
  std::ranges::copy(MixedBytes(picture.samples.size() / 2), picture.samples.begin());
  const std::vector<std::string> variants[] = {
      {"gif87:-"},
      {"-interlace", "line", "gif:-"},
      {"-monochrome", "gif:-"},
      {"-fill", "red", "-draw", "rectangle 3,3 20,20", "-transparent", "red", "gif:-"},
  };
  for (const std::vector<std::string>& variant : variants) {
    const std::string file = MagickFile(picture, variant);
    // Both programs decode the same file, so what the reduction to a palette lost does not matter
    // and the pictures must agree exactly.
    EXPECT_EQ(DistanceFromMagick(folder.Write("a.gif", file)), 0) << variant[0];
    WholeAndInPieces(ReadGif, AsBytes(file));
  }
}

TEST(Gif, FramesOfAnAnimationHaveTheirOwnPlaceAndPalette) {
  const ScratchFolder folder;
  const std::string file =
      MagickFile(GradientPicture(20, 10, 3), {"(", "+clone", "-negate", "-crop", "6x5+3+2", "-set", "delay", "7",
                                              "-set", "dispose", "previous", ")", "gif:-"});
  CCodec_GifModule module;
  GifFeeder gif(module, AsBytes(file), 3);
  CQX_DIBAttribute attribute;
  // The order matters: the frame count is known after the scan, and decoding frame 1 fills the
  // attribute and gif.frame, which are read below.
  ASSERT_TRUE(gif.Scan() == Done && gif.frame_count == 2 && gif.Decode(1, &attribute) == Done);
  // These values come from the arguments above: offset +3+2, delay 7, and disposal "previous",
  // which GIF numbers 3.
  EXPECT_EQ(
      std::tuple(attribute.frame_left, attribute.frame_top, gif.frame.control.delay, gif.frame.control.disposal_method),
      std::tuple(3u, 2u, 7, 3));
  // Rows hold palette indexes. Each is looked up in the frame's own palette, three bytes to a
  // color, to compare with the RGB samples of frame [1], the second in ImageMagick's count.
  std::string rgb;
  for (const DeliveredRow& row : gif.rows) {
    for (const size_t index : row.bytes)
      rgb += AsText(gif.frame.palette.subspan(index * 3, 3));
  }
  EXPECT_EQ(rgb, MagickSamples(folder.Write("a.gif", file) + "[1]", "rgb"));
  // Two frames are numbered 0 and 1, so asking for 2 must give an error.
  EXPECT_EQ(gif.Decode(2), Error);
}

// The screen is 2 wide and 9 high without a palette. Pixels beyond a frame's size are dropped, as
// 03 and 04 in the first case; where data runs out in the second, the rows are filled with zeros.
// The interlaced frame of three rows delivers 0, 2, 1. The frame that is 3 wide gives no rows, and
// its data, made of the bytes that start or end blocks, must not be mistaken for blocks.
TEST(Gif, OddFramesDeliverOnlyTheirOwnRows) {
  const std::string screen = "474946383961 0200 0900 000000";
  // With 7-bit roots each code is a byte: 80 clears and 81 ends.
  const std::pair<const char*, const char*> cases[] = {
      {"2C 00000000 0100 0200 00 07 06 800102030481 00 3B", "[0:01 1:02]"},
      {"2C 00000000 0200 0300 00 07 04 80010203 00 3B", "[0:0102 1:0300 2:0000]"},
      {"2C 00000000 0100 0300 40 07 05 8001020381 00", "[0:01 2:02 1:03]"},
      {"2C 00000000 0200 0200 00 07 05 80017F0281 00 3B", "[0:017f 1:027f]"},
      {"2C 00000000 0200 0200 00 07 04 8001F002 00 3B", "[0:0101 1:0102]"},
      {"2C 00000000 0000 0200 00 07 03 800181 00 3B", "[]"},
      {"2C 00000000 0300 0100 00 07 03 3B2C21 00 2C 00000000 0100 0100 00 07 02 8005 00 3B", "[0:05]"},
      {"2C 00000000 0100 0100 00 07 02 80F0 00 3B", "Decode Image Data Error"},
      {"2C 00000000 0100 0100 00 07 00 3B", "Decode Image Data Error"},
      {"2C 00000000 0100 0100 00 0C 02 8001 00 3B", "Decode Image Data Error"},
      {"2C 00000000 0100 0100 00 07 09 8001", "(short)"},
  };
  // A block that promises 9 bytes but has 2 ends as "(short)", not as an error, since more data
  // could still come.
  for (const auto& [blocks, expected] : cases)
    EXPECT_EQ(WholeAndInPieces(ReadGif, FromHex(screen + blocks)), expected) << blocks;
  EXPECT_EQ(ReadGif(AsBytes("GIF89b"), 1), "Not A Gif Image");
}

TEST(Gif, AuthorAndTimeStayInsideTheComment) {
  const std::string time = "2020:01:02 03:04:05 ";
  for (const bool is_whole : {true, false}) {
    // Each field has a length byte before it: 3 for the name and \x14, or 20, for the time. The
    // second round leaves out the last character, so the length reaches one byte past the comment.
    // The time must then be dropped and the name kept.
    const std::string comment = "\3Ann\x14" + time.substr(0, is_whole ? 20 : 19);
    // The comment has at most 25 bytes, so its size fits the single length byte of a GIF
    // sub-block.
    const std::string file = AsText(FromHex("474946383961 0100 0100 000000 21FE")) + static_cast<char>(comment.size()) +
                             comment + AsText(FromHex("00 2C 00000000 0100 0100 00 07 02 8001 00 3B"));
    CCodec_GifModule module;
    GifFeeder gif(module, AsBytes(file));
    CQX_DIBAttribute attribute;
    ASSERT_TRUE(gif.Scan() == Done && gif.Decode(0, &attribute) == Done);
    EXPECT_EQ(attribute.author, "Ann");
    EXPECT_EQ(attribute.TimeText(), is_whole ? time : "");
  }
}

TEST(Bmp, DecodesAsInImageMagick) {
  const ScratchFolder folder;
  const struct {
    int channels;
    std::vector<std::string> arguments;
    // The largest difference allowed in a sample, zero unless a variant says otherwise. For 5-bit
    // colors it is 255 - 248 = 7.
    int tolerance = 0;
  } variants[] = {
      {3, {"bmp:-"}},
      {4, {"bmp:-"}},
      {3, {"-colors", "200", "bmp2:-"}},
      {3, {"-monochrome", "bmp3:-"}},
      {3, {"-colors", "16", "-compress", "none", "bmp3:-"}},
      {3, {"-colors", "200", "-compress", "rle", "bmp3:-"}},
      // Our 5-bit white is 248.
      {3, {"-define", "bmp:subtype=RGB565", "bmp:-"}, 7},
      {3, {"-define", "bmp:subtype=RGB555", "bmp:-"}, 7},
  };
  for (const auto& [channels, arguments, tolerance] : variants) {
    const std::string file = MagickFile(GradientPicture(37, 21, channels), arguments);
    EXPECT_LE(DistanceFromMagick(folder.Write("a.bmp", file)), tolerance) << testing::PrintToString(arguments);
    WholeAndInPieces(ReadBmp, AsBytes(file));
  }
  // Offset 22 holds the height, after the 14-byte file header, the header size and the width. The
  // bytes are -3 in little-endian order, which marks the rows as stored from the top.
  const std::string top_down = MagickFile(GradientPicture(5, 3, 3), {"bmp3:-"}).replace(22, 4, "\xFD\xFF\xFF\xFF");
  EXPECT_EQ(DistanceFromMagick(folder.Write("a.bmp", top_down)), 0);
}

// In the first run-length case 0107 puts 07 at the left of row 2, the bottom one. The jump 0002
// 0102 then goes one right and two up, so 09 lands in column 2 of row 0, and the row passed over
// stays zero. A 4-bit run that is too long is cut at the row's edge, while the 8-bit one is
// refused. INT32_MIN is tried because its magnitude does not fit in 32 bits.
TEST(Bmp, MasksRunsAndDamage) {
  const struct {
    int32_t header_size, width, height, bits, compression;
    const char *rest, *expected;
  } cases[] = {
      {40, 1, 1, 16, 0, "FF7F0000", "0:f8f8f800"},
      {40, 1, 1, 32, 3, "0000FF00 00FF0000 1F000000 01020304", "0:0f0203ff"},
      {52, 1, 1, 16, 3, "00F80000 E0070000 1F000000 FFFF0000", "0:f8fcf800"},
      {56, 1, 1, 32, 3, "FFFFFFFF 00000000 05000000 000000F0 FFFFFFFF", "0:bf00ffff"},
      {40, 1, 1, 16, 3, "01000000 00000000 FFFFFFFF FFFF0000", "0:00008000"},
      {40, 4, 3, 8, 1, "00000000 0107 00020102 0109 0001", "2:07000000 1:00000000 0:00000900"},
      {40, 4, -2, 8, 1, "00000000 0003 01020300 0000 0205 0000 0001", "0:01020300 1:05050000"},
      {40, 3, 2, 4, 2, "00000000 0412 0000 0005 34567000 0001", "1:01020100 0:03040500"},
      {40, 4, 1, 8, 1, "00000000 0501", "The Bmp File Is Corrupt"},
      {40, 4, 1, 8, 1, "00000000 0000 0000", "The Bmp File Is Corrupt"},
      {40, 4, 2, 8, 1, "00000000 00020002", "The Bmp File Is Corrupt Or Not Supported"},
      {40, 1, INT32_MIN, 24, 0, "00000000", "The Bmp File Is Corrupt"},
      {40, -1, 1, 24, 0, "00000000", "The Bmp File Is Corrupt"},
      {108, 1, 1, 8, 1, "", "Unsupported Bmp File"},
      {40, 1, 1, 32, 3, "0000FF00", "(short)"},
      {40, 1, 2, 24, 0, "01020300", "(short)"},
  };
  for (const auto& row : cases) {
    // Lays out the 40-byte header on a little-endian machine. Planes and depth share one number:
    // 24 << 16 | 1 gives the bytes 01 00 18 00. Depths up to 8 claim one palette entry, the
    // 00000000 that begins their data, and the tenth field is zero by default.
    const int32_t info[10] = {row.header_size, row.width, row.height, row.bits << 16 | 1, row.compression, 0, 0, 0,
                              row.bits <= 8};
    // The file size and the offset of the pixels stay zero in the file header, so the decoder
    // cannot depend on them here.
    const std::string file = "BM" + std::string(12, '\0') +
                             std::string(reinterpret_cast<const char*>(info), sizeof info) + AsText(FromHex(row.rest));
    EXPECT_EQ(WholeAndInPieces(ReadBmp, AsBytes(file)), row.expected) << row.rest;
  }
}

}  // namespace
