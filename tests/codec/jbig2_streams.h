/*
 * Builds JBIG2 segments byte by byte and turns encoded streams back into pictures that tests can
 * compare. Jbig2Stream numbers the segments as they are added and keeps them in both file orders
 * at once, so one stream can be read as embedded data, a sequential file or a random-access file.
 * The decoding helpers run the module, pausing or not, or the jbig2dec tool, and yield the same
 * kind of picture, with Unpack evening out which bit value means black.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codec/jbig2/format.h"
#include "codec/jbig2/jbig2_module.h"
#include "core/io/memory_stream.h"
#include "core/platform/pause.h"
#include "tests/support/files.h"
#include "tests/support/picture.h"
#include "tests/support/tool.h"

// JBIG2 streams put together by hand, and the ways to decode them. Pictures have one channel, with 0 for black.
namespace test {

// Takes the low size bytes, highest first: 300 in 4 bytes is 00 00 01 2C. The 64-bit parameter
// holds unsigned 32-bit values such as 0xFFFFFFFF unchanged.
inline std::string BigEndian(int64_t value, int size = 4) {
  std::string bytes;
  while (size-- > 0)
    bytes += static_cast<char>(value >> 8 * size);
  return bytes;
}

// The 17 bytes that open a region segment's data.
inline std::string RegionField(int64_t width, int64_t height, int x = 0, int y = 0, int op = 0) {
  return BigEndian(width) + BigEndian(height) + BigEndian(x) + BigEndian(y) + BigEndian(op, 1);
}

// Any bytes without a marker among them are valid arithmetic code.
inline std::string RandomCode(std::mt19937& random, size_t size) {
  // The remainder stays within 0 to 254, so no 0xFF can start a marker before the final one. The
  // result is size + 2 bytes long.
  std::string code;
  while (code.size() < size)
    code += static_cast<char>(random() % 255);
  return code + "\xFF\xAC";
}

class Jbig2Stream {
 public:
  // Passed as stated_length, this marks a segment whose length is not known in advance.
  static constexpr uint32_t kUnknown = 0xFFFFFFFF;

  explicit Jbig2Stream(uint32_t first_number = 0) : next_number_(first_number) {}

  // Answers the segment's number.
  uint32_t Add(jbig2::SegmentType type, const std::string& data, const std::vector<uint32_t>& referred = {},
               std::optional<uint32_t> stated_length = {}) {
    const size_t count = referred.size();
    std::string header = BigEndian(next_number_) + BigEndian(static_cast<int>(type), 1);
    // Up to 4 references fit a single byte with the count in its top three bits, so 3 gives 0x60.
    // Beyond that come a 4-byte count and one retention bit for each reference plus one for the
    // segment itself: 8 references need 2 bytes.
    header += count <= 4 ? BigEndian(count << 5, 1) : BigEndian(0xE0000000 | count) + std::string(count / 8 + 1, 0);
    // The width of a reference depends on this segment's own number, not on the number referred
    // to, so next_number_ must not advance until the end.
    for (const uint32_t number : referred)
      header += BigEndian(number, next_number_ <= 256 ? 1 : next_number_ <= 65536 ? 2 : 4);
    // Segments added before Page belong to page 0, which makes them global; later ones belong to
    // page 1.
    header += BigEndian(has_page_, 1) + BigEndian(stated_length.value_or(data.size()));
    sequential_ += header + data;
    headers_ += header;
    data_ += data;
    return next_number_++;
  }

  Jbig2Stream& Page(uint32_t width, uint32_t height, int flags = 0, int striping = 0) {
    // Set before Add, so that the page information itself is already tied to page 1.
    has_page_ = true;
    Add(jbig2::SegmentType::PageInformation,
        BigEndian(width) + BigEndian(height) + std::string(8, 0) + BigEndian(flags, 1) + BigEndian(striping, 2));
    return *this;
  }

  const std::string& Embedded() const { return sequential_; }

  std::string File(bool is_sequential = true) const {
    // The closing segments go into a copy, so the stream can still grow or be written again in the
    // other order.
    Jbig2Stream ended = *this;
    ended.Add(jbig2::SegmentType::EndOfPage, "");
    ended.Add(jbig2::SegmentType::EndOfFile, "");
    return AsText(jbig2::kFileId) + BigEndian(is_sequential, 1) + BigEndian(1) +
           (is_sequential ? ended.sequential_ : ended.headers_ + ended.data_);
  }

 private:
  uint32_t next_number_;
  bool has_page_ = false;
  std::string sequential_;
  std::string headers_;
  std::string data_;
};

// Pass false for black_bit where a set bit means white, as in the rows of an embedded decode.
// Padding bits are not looked at.
inline Picture Unpack(const Jbig2Bitmap& bitmap, bool black_bit = true) {
  Picture picture = {bitmap.width, bitmap.height, 1, std::vector<uint8_t>(size_t{1} * bitmap.width * bitmap.height)};
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x)
      *picture.At(x, y) = bool(bitmap.rows[y * bitmap.pitch + x / 8] & 0x80 >> x % 8) == black_bit ? 0 : 255;
  }
  return picture;
}

// Empty on failure.
inline Picture DecodeJbig2File(const std::string& file, IQX_Pause* pause = nullptr) {
  CCodec_Jbig2Module module;
  const auto context = module.CreateDecodeContext();
  Jbig2Page page;
  Jbig2Progress progress = module.StartDecodeFile(context.get(), *QxCreateMemoryReader(AsBytes(file)), page, pause);
  for (; progress == Jbig2Progress::Paused; progress = module.ContinueDecode(context.get(), pause))
    EXPECT_TRUE(page.rows.empty()) << "a page that may still move was handed out";
  return progress == Jbig2Progress::Finished ? Unpack({page.rows, page.width, page.height, page.pitch}) : Picture();
}

// Into rows without any padding, pausing at every chance. Empty on failure.
inline Picture DecodeJbig2Embedded(const Jbig2Source& source, int width, int height,
                                   ICodec_Jbig2Module::CacheSlot cache = nullptr) {
  CCodec_Jbig2Module module;
  CQX_Pause pause;
  const size_t pitch = (width + 7) / 8;
  // The fill mixes set and clear bits, so pixels the decoder fails to write show up as a pattern
  // instead of passing for a blank page.
  std::vector<uint8_t> rows(pitch * height, 0x5A);
  const auto context = module.CreateDecodeContext();
  Jbig2Progress progress =
      module.StartDecodeEmbedded(context.get(), cache, source, {width, height, pitch, rows}, &pause);
  while (progress == Jbig2Progress::Paused)
    progress = module.ContinueDecode(context.get(), &pause);
  return progress == Jbig2Progress::Finished ? Unpack({rows, width, height, pitch}, false) : Picture();
}

// The tool writes the pages one after another into a single output, hence a list in page order.
inline std::vector<Picture> DecodeWithJbig2dec(const std::string& file) {
  const ScratchFolder folder;
  ToolOutput({"jbig2dec", "-t", "pbm", "-o", folder.Path("out.pbm"), folder.Write("in.jb2", file)});
  return ParsePictures(folder.Read("out.pbm"));
}

}  // namespace test
