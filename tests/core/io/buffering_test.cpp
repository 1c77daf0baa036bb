/*
 * Checks the small classes that read, write, cache and buffer raw bytes. Inputs are short enough
 * to work out by hand, and expected values come from the input string or a separate formula, not
 * from the class under test. Much of the weight lies on the borders: reads past the end, full
 * buffers, and requests whose end would overflow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io/binary_writer.h"
#include "core/io/bit_reader.h"
#include "core/io/buffer_archive.h"
#include "core/io/byte_reader.h"
#include "core/io/bytes_cache.h"
#include "core/io/memory_stream.h"
#include "core/text/wide_string.h"
#include "tests/support/files.h"

namespace {

TEST(ByteReader, ReadsBothOrdersAndFailsForGood) {
  const std::vector<uint8_t> bytes = test::FromHex("0102 0304 fffe 050607 0809 0a");
  ByteReader reader(bytes);
  EXPECT_EQ(reader.U16BE(), 0x0102);
  EXPECT_EQ(reader.U16LE(), 0x0403);
  EXPECT_EQ(reader.I16BE(), -2);
  EXPECT_EQ(reader.BigEndian(3), 0x050607u);
  EXPECT_EQ(reader.LittleEndian(2), 0x0908u);
  // Eleven of the twelve bytes are read by now, so Peek(1) looks one past the last. That yields 0
  // without failing the reader, whereas the four-byte read below does fail it, and a later Seek
  // does not undo the failure.
  EXPECT_TRUE(reader.Peek(1) == 0 && reader.Ok());
  EXPECT_EQ(reader.U32BE(), 0u);
  EXPECT_TRUE(reader.AtEnd() && reader.Seek(1) && !reader.Ok());
  EXPECT_TRUE(reader.Bytes(SIZE_MAX).empty());
}

TEST(BitReader, ReadsEveryWidthAtEveryOffset) {
  // The five input bytes at the top of 64 bits, so that two shifts cut out the expected field:
  // offset 4 and width 8 give 0x5C.
  constexpr uint64_t kBits = 0xA5C3F01E96000000;
  const std::vector<uint8_t> bytes = test::FromHex("a5c3f01e96");
  for (uint32_t offset = 0; offset <= 40; ++offset) {
    for (uint32_t width = 1; width <= 33; ++width) {
      CQX_BitReader reader(bytes);
      reader.SkipBits(offset);
      // Width 33 must be refused even at offset 0, where 40 bits remain. A refused read leaves the
      // position where it was.
      const bool fits = width <= 32 && offset + width <= 40;
      ASSERT_EQ(reader.GetBits(width), fits ? kBits << offset >> (64 - width) : 0);
      reader.ByteAlign();
      ASSERT_EQ(reader.BitPosition(), (offset + (fits ? width : 0) + 7) / 8 * 8);
    }
  }
}

TEST(BinaryWriter, WritesLittleEndianAndRemembersAFailure) {
  CQX_BinaryWriter writer;
  writer << uint32_t{0x01020304} << uint64_t{5};
  EXPECT_EQ(test::ToHex(writer), "040302010500000000000000");

  uint8_t byte = 0;
  const auto full = QxCreateMemoryStream(&byte, 1);
  EXPECT_FALSE((CQX_BinaryWriter(full.get()) << uint32_t{1}).Ok());
}

TEST(BytesCache, SlidesOverAdjacentBytesAndRestartsForOthers) {
  const std::string file = "abcdefghijklmnopqrstuvwxyz";
  // The cache holds at most 8 bytes and starts with 10 to 13. Adding 14 to 19 makes ten, so the
  // two at the far end go and 12 to 19 stay. {15, 2} leaves a gap and {12, 3} overlaps, so both
  // restart the window.
  const std::pair<ByteRange, ByteRange> added_and_window[] = {
      {{14, 2}, {10, 6}}, {{14, 6}, {12, 8}},  {{8, 2}, {8, 6}},   {{4, 6}, {4, 8}},
      {{0, 10}, {2, 8}},  {{14, 12}, {18, 8}}, {{15, 2}, {15, 2}}, {{12, 3}, {12, 3}}};
  for (const auto& [added, window] : added_and_window) {
    const auto cache = CQX_ContinuousBytesCache::Create(8);
    cache->LoadFromFile(QxCreateMemoryReader(test::AsBytes(file)).get(), 10, 4);
    cache->AddBytes(test::AsBytes(file).data() + added.offset, added.offset, added.size);
    std::string copy(file.size(), '.');
    std::string expected = copy;
    expected.replace(window.offset, window.size, file, window.offset, window.size);
    EXPECT_EQ(cache->CopyCached(copy.data(), {0, 26}), window);
    EXPECT_EQ(copy, expected);
  }
}

TEST(BytesCache, ServesNothingAfterAFailedLoad) {
  const auto cache = CQX_ContinuousBytesCache::Create(4);
  const auto file = QxCreateMemoryReader(test::AsBytes("abcdef"));
  char bytes[8];
  cache->LoadFromFile(file.get(), 1, 99);
  // The load of 99 bytes was cut to the capacity of 4, offsets 1 to 4, of which the request from 3
  // can have two.
  EXPECT_EQ(cache->CopyCached(bytes, {3, 8}), (ByteRange{3, 2}));
  EXPECT_EQ(cache->CopyCached(bytes, {3, INT64_MAX}), (ByteRange{3, 0}));
  cache->LoadFromFile(file.get(), 3, 4);
  EXPECT_EQ(cache->CopyCached(bytes, {0, 8}), (ByteRange{0, 0}));
}

TEST(BufferArchive, PassesOnFullBuffersAndThenTheTail) {
  const test::ScratchFolder folder;
  CQX_FileBufferArchive archive(4);
  ASSERT_TRUE(archive.AttachFile(CQX_WideString::FromUTF8Text(folder.Path("a")).c_str()));
  EXPECT_EQ(archive.AppendDWord(4000000000), 10);
  EXPECT_EQ(archive.AppendByte(' '), 1);
  EXPECT_EQ(archive.AppendInt64(-12), 3);
  // Fourteen characters were appended; three full buffers of four have reached the file and "12"
  // still waits.
  EXPECT_EQ(folder.Read("a"), "4000000000 -");
  EXPECT_TRUE(archive.Flush());
  EXPECT_EQ(folder.Read("a"), "4000000000 -12");

  archive.Clear();
  EXPECT_EQ(archive.AppendString("abcd"), archive.kAppendFailed);
  EXPECT_FALSE(archive.Flush());
}

}  // namespace
