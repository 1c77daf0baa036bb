/*
 * Checks the stream classes, most of them against simple models. CompareWithString applies the
 * same random writes and reads to a stream and to a std::string and compares the two after each
 * step; memory, file and chunk streams all go through it. The remaining tests cover what a string
 * cannot model: windows, ownership of blocks, threads, opening modes, a cache with a limit, and a
 * mapped file. Sizes and offsets are chosen to cross block, page and integer limits.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "core/io/chunk_file_stream.h"
#include "core/io/file_stream.h"
#include "core/io/limit_cache_stream.h"
#include "core/io/mapped_file.h"
#include "core/io/memory_stream.h"
#include "core/platform/system.h"
#include "tests/support/failing_heap.h"
#include "tests/support/files.h"

namespace {

using namespace std::string_literals;

CQX_WideString Wide(const std::string& path) {
  return CQX_WideString::FromUTF8Text(path);
}

bool Write(IQX_FileWrite& stream, int64_t offset, const std::string& bytes) {
  return stream.WriteBlock(bytes.data(), offset, bytes.size());
}

// A read at an offset is all or nothing: one that passes the end gives nullopt, not a shorter
// string.
std::optional<std::string> ReadAt(IQX_FileRead& stream, int64_t offset, size_t size) {
  std::string bytes(size, '?');
  return stream.ReadBlock(bytes.data(), offset, size) ? std::optional(bytes) : std::nullopt;
}

// A read from the current position may come up short, and the string is cut to what was delivered.
std::string ReadOn(IQX_StreamRead& stream, size_t size) {
  std::string bytes(size, '?');
  bytes.resize(stream.ReadBlock(bytes.data(), size));
  return bytes;
}

// Writes, some of them past the end, mixed with reads of both kinds.
void CompareWithString(IQX_FileStream& stream, test::FailingHeap& heap) {
  test::Dice dice;
  std::string model;
  for (int step = 1; step < 300; ++step) {
    const int size = static_cast<int>(model.size());
    // Odd steps aim anywhere from -1 to 600 past the end, even ones at the last byte or beyond, so
    // that the data keeps growing.
    const int offset = dice.Between(step % 2 ? -1 : size - 1, size + 600);
    const int count = dice.Between(1, 9000);
    if (step % 3 == 0) {
      const bool fits = offset >= 0 && offset + count <= size;
      ASSERT_TRUE(ReadAt(stream, offset, count) == (fits ? std::optional(model.substr(offset, count)) : std::nullopt));
    } else if (const std::string bytes(count, static_cast<char>(step)); Write(stream, offset, bytes)) {
      // Resizing fills a gap with zeros, and the stream must do the same: 3 bytes at offset 15 of
      // a 10-byte stream give 18 bytes, of which 10 to 14 are zero.
      model.resize(std::max(size, offset + count));
      model.replace(offset, count, bytes);
    } else {
      // A write may fail only for a failed allocation or a negative offset. The model stays
      // unchanged then, so the checks below also show that a failed write left no trace.
      ASSERT_TRUE(heap.TakeFailure() || offset < 0);
    }
    ASSERT_EQ(stream.GetSize(), std::ssize(model));
    const int position = dice.Between(0, static_cast<int>(model.size()));
    ASSERT_EQ(stream.SetPosition(position), position);
    ASSERT_TRUE(ReadOn(stream, count) == model.substr(position, count)) << step;
    // Reading exactly up to the end already counts as the end of the file.
    ASSERT_EQ(stream.IsEOF(), position + count >= std::ssize(model));
  }
  EXPECT_TRUE(ReadAt(stream, 0, model.size()) == model);
  // Adding the size to INT64_MAX would overflow, so the bounds must be checked without that sum.
  EXPECT_FALSE(Write(stream, INT64_MAX, "ab") || Write(stream, -1, "ab") || ReadAt(stream, INT64_MAX, 2));
}

TEST(Streams, MemoryStreamsAgreeWithAString) {
  for (const bool single : {false, true}) {
    for (const unsigned rate : test::kFailureRates) {
      test::FailingHeap heap(rate);
      ReleasePtr<IQX_MemoryStream> stream;
      // The heap may fail the creation itself, so it is repeated until it succeeds.
      while (!stream)
        stream = QxCreateMemoryStream(single);
      stream->SetSizeHint(0, 100);
      CompareWithString(*stream, heap);
    }
  }
}

TEST(Streams, FileStreamAgreesWithAString) {
  const test::ScratchFolder folder;
  test::FailingHeap heap;
  CompareWithString(*QxCreateFileStream(folder.Path("a").c_str(), kFileModeReadWrite), heap);
}

TEST(Streams, ChunkStreamsAgreeWithAStringInReusedChunks) {
  test::FailingHeap heap;
  const auto store = std::make_shared<CQX_ChunkStore>(QxCreateMemoryStream(false), 1000);
  // This stream is gone at the end of the statement, and its 2000 chunks of 1000 bytes become free
  // for the next one.
  EXPECT_TRUE(Write(*QxCreateChunkFileStream(store), 0, std::string(2000000, 'S')));
  CompareWithString(*QxCreateChunkFileStream(store), heap);
  // The second stream makes at most 200 writes, each adding no more than 600 + 9000 bytes. That is
  // 1,920,000 at most, so the freed chunks suffice and the backing stream must not have grown.
  EXPECT_EQ(store->GetBackingStream()->GetSize(), 2000000);
}

TEST(Streams, ChunkStreamOutlivesItsStoreButCannotGrow) {
  auto store = std::make_shared<CQX_ChunkStore>(QxCreateMemoryStream(false), 4);
  const auto first = QxCreateChunkFileStream(store);
  const auto second = QxCreateChunkFileStream(store);
  // The writes alternate so that the chunks of the first stream do not lie side by side: "abc"
  // leaves one byte of its chunk free, the other stream takes the next two chunks, and "def" needs
  // one more after those.
  ASSERT_TRUE(Write(*first, 0, "abc") && Write(*second, 0, "12345") && Write(*first, 3, "def"));
  store.reset();
  // Six of the eight bytes in its two chunks are used; three more need a third chunk, which only
  // the store could give.
  EXPECT_FALSE(Write(*first, 6, "ghi"));
  EXPECT_EQ(ReadAt(*first, 0, 6), "abcdef");
  EXPECT_EQ(first->SetPosition(-5), 0);
  EXPECT_EQ(first->SetPosition(99), 6);
}

TEST(Streams, AWindowStandsForTheWholeData) {
  const test::ScratchFolder folder;
  const ReleasePtr<IQX_FileRead> streams[] = {QxCreateMemoryReader(test::AsBytes("0123456789")),
                                              QxCreateFileRead(folder.Write("a", "0123456789").c_str())};
  for (const auto& stream : streams) {
    // 8 + 3 passes the ten bytes, and 1 + INT64_MAX would overflow.
    EXPECT_FALSE(stream->SetWindow(8, 3) || stream->SetWindow(-1, 3) || stream->SetWindow(3, -1) ||
                 stream->SetWindow(1, INT64_MAX));
    ASSERT_TRUE(stream->SetWindow(2, 4));
    EXPECT_EQ(stream->GetSize(), 4);
    EXPECT_EQ(ReadOn(*stream, 9), "2345");
    EXPECT_TRUE(stream->IsEOF());
    // Offsets count from the start of the window: 3 + 2 passes its size of 4, though the data goes
    // on behind it.
    EXPECT_EQ(ReadAt(*stream, 3, 2), std::nullopt);
    EXPECT_EQ(ReadAt(*stream, 1, 2), "34");
    EXPECT_EQ(stream->SetPosition(5), kInvalidStreamPosition);
    EXPECT_EQ(stream->SetPosition(-1), kInvalidStreamPosition);
    stream->ClearWindow();
    // The last successful read ended at 3 within the window, which is 2 + 3 in the whole data; the
    // refused moves changed nothing.
    EXPECT_EQ(stream->GetPosition(), 5);
  }
}

TEST(MemoryStream, RespectsWhoOwnsTheBlock) {
  uint8_t bytes[] = {'a', 'b', 'c'};
  const auto borrowed = QxCreateMemoryStream(bytes, sizeof bytes);
  EXPECT_TRUE(Write(*borrowed, 1, "x"));
  // A borrowed block cannot grow, and a write that would pass its end must not store even the part
  // that fits.
  EXPECT_FALSE(Write(*borrowed, 2, "yz"));
  EXPECT_EQ(test::AsText(bytes), "axc");

  test::CheckingAllocator allocator;
  const auto stream = QxCreateMemoryStream(true, &allocator);
  ASSERT_TRUE(Write(*stream, 0, "abc"));
  uint8_t* block = stream->GetFirstBlock();
  // The stream gives up the block without freeing it, so the pointer taken before stays valid and
  // the last line can hand it to a new owner with the same allocator.
  stream->DropBlocks();
  EXPECT_TRUE(!stream->IsSingleBlock() && stream->GetSize() == 0 && Write(*stream, 0, "new"));
  EXPECT_EQ(ReadOn(*QxCreateMemoryStream(block, 3, true, &allocator), 9), "abc");
}

TEST(MemoryStream, LosesNoAppendBetweenThreads) {
  const auto stream = QxCreateMemoryStream(true);
  const auto append = [](ReleasePtr<IQX_FileStream> shared) {
    // Two threads append 20,000 times 5 bytes each, 200,000 in all; two appends at the same
    // position would leave the total short.
    for (int i = 0; i < 20000; ++i)
      ASSERT_TRUE(shared->WriteBlock("12345", 5));
  };
  std::thread other(append, ReleasePtr<IQX_FileStream>(stream->Retain()));
  append(ReleasePtr<IQX_FileStream>(stream->Retain()));
  other.join();
  EXPECT_EQ(stream->GetSize(), 200000);
}

TEST(FileStream, OpensByMode) {
  const test::ScratchFolder folder;
  test::CheckingAllocator allocator;
  // Holds a two-byte and a three-byte UTF-8 character, so the path must survive the conversion to
  // wide text and back.
  const std::string name = "caf\xC3\xA9 \xE4\xB8\x80";
  const auto file = QxCreateFileAccessFromPath(Wide(folder.Path(name)), &allocator);
  EXPECT_EQ(file->OpenStream(kFileModeReadOnly | kFileModeTruncate), nullptr);
  EXPECT_TRUE(file->OpenStream(kFileModeReadWrite)->WriteBlock("ab", 2));
  // Opening for reading and writing keeps the content and starts at its end, so "cd" follows "ab".
  // QxCreateFileWrite below empties the file instead.
  EXPECT_TRUE(file->OpenStream(kFileModeReadWrite)->WriteBlock("cd", 2));
  EXPECT_FALSE(file->OpenStream(kFileModeReadOnly)->WriteBlock("ef", 2));
  EXPECT_EQ(folder.Read(name), "abcd");
  EXPECT_EQ(QxCreateFileWrite(file->GetPath().c_str())->GetSize(), 0);
  EXPECT_EQ(QxCreateFileRead(folder.Path().c_str()), nullptr);
  EXPECT_EQ(QxCreateFileAccessFromPath({}), nullptr);
}

TEST(LimitCacheStream, InsertsWhileItFitsAndCountsAfterwards) {
  CQX_LimitCacheStream stream(10, 100, 2);
  // The second write inserts and does not overwrite: 10 + 2 gives 12 bytes, so a write at 13 would
  // leave a gap and is refused.
  ASSERT_TRUE(Write(stream, 0, "abcdefghij") && Write(stream, 2, "XY"));
  EXPECT_EQ(ReadOn(stream, 99), "abXYcdefghij");
  EXPECT_FALSE(Write(stream, 13, "z"));
  // From here on the stream only counts: the size rises to 12 + 4, but just the bytes before
  // offset 4 can still be read.
  ASSERT_TRUE(Write(stream, 4, "lost"));
  EXPECT_EQ(stream.GetSize(), 16);
  EXPECT_EQ(ReadAt(stream, 0, 4), "abXY");
  EXPECT_EQ(ReadAt(stream, 0, 5), std::nullopt);

  CQX_LimitCacheStream counter(10, 9, 0);
  ASSERT_TRUE(counter.WriteBlock("abc", 3));
  EXPECT_TRUE(counter.GetPosition() == 3 && counter.IsEOF() && ReadOn(counter, 1).empty());
}

TEST(MappedFile, GrowsWithZerosAndIsDeleted) {
  const test::ScratchFolder folder;
  auto file = QxCreateMMapedFile(Wide(folder.Path("scratch")), 0, 10000);
  ASSERT_NE(file->GetView(), nullptr);
  // The size is rounded up to whole pages, 12288 where a page has 4096 bytes.
  EXPECT_EQ(file->GetSize(), RoundUpToMultiple(CheckedInt64(10000), QxGetPageSize()).Value());
  file->GetView()[9999] = 'v';

  // The write at 100000 lies beyond the mapped part, so the file grows and the view moves; "d"
  // continues at 100003.
  ASSERT_TRUE(Write(*file, 100000, "abc") && file->WriteBlock("d", 1) && file->Flush());
  EXPECT_EQ(file->GetSize(), 131072);
  EXPECT_EQ(file->GetViewOffset(), 65536);
  // Crosses the end at 131072, with two bytes on either side.
  ASSERT_TRUE(Write(*file, 131070, "wxyz"));
  // The read starts at the byte set through the first view, which must have survived the move. 1 +
  // 90000 + 4 + 31066 + 5 makes 121076, the last byte being a zero behind "wxyz".
  EXPECT_TRUE(ReadAt(*file, 9999, 121076) ==
              "v" + std::string(90000, '\0') + "abcd" + std::string(31066, '\0') + "wxyz\0"s);
  // INT64_MAX - 5 plus one byte still fits into 64 bits, but rounding that up to a whole page does
  // not.
  EXPECT_FALSE(Write(*file, -1, "a") || Write(*file, INT64_MAX - 5, "a"));
  file.reset();
  EXPECT_TRUE(folder.List().empty());

  const auto unusable = QxCreateMMapedFile(Wide(folder.Path("no/such")), 0, 100);
  EXPECT_TRUE(!unusable->GetView() && !Write(*unusable, 0, "a") && !unusable->Flush());
}

}  // namespace
