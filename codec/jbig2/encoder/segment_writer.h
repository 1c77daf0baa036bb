#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "codec/jbig2/encoder/arith_encoder.h"
#include "codec/jbig2/format.h"
#include "codec/jbig2/jbig2_encoder.h"

// T.88, 7.2, for segments that refer to at most four others.
struct Jbig2SegmentHeader {
  void Write(CQX_ByteBuffer& out) const;

  uint32_t number = 0;
  jbig2::SegmentType type = {};
  uint32_t page = 0;
  uint8_t retain_bits = 0;
  std::vector<uint32_t> referred_numbers = {};
  uint32_t data_length = 0;
};

namespace jbig2 {

struct PageFormat {
  int width = 0;
  int height = 0;
  Jbig2Resolution resolution;
};

// Writes the segments that the encoders make, numbering them as it goes. Regions cover their whole page.
class SegmentWriter {
 public:
  void FileHeader(uint32_t page_count);
  void PageInformation(uint32_t page, const PageFormat& format, bool is_lossless);
  void GenericRegion(uint32_t page, const PageFormat& format, bool typical_prediction, const Jbig2ArithEncoder& data);
  // Answers the segment's number. Page 0 makes it global.
  uint32_t SymbolDictionary(uint32_t page, size_t symbol_count, const Jbig2ArithEncoder& data);
  // For strips of one row and symbols placed by their lower-left corners.
  void TextRegion(uint32_t page, const PageFormat& format, std::vector<uint32_t> dictionaries, size_t instance_count,
                  const Jbig2ArithEncoder& data);
  void EndOfPage(uint32_t page) { Segment({.type = SegmentType::EndOfPage, .page = page}, {}); }
  void EndOfFile() { Segment({.type = SegmentType::EndOfFile}, {}); }

  // What was written since the last call; nothing when memory ran out on the way.
  std::optional<HeapBytes> Take();

 private:
  uint32_t Segment(Jbig2SegmentHeader header, const CQX_ByteBuffer& fields, const Jbig2ArithEncoder* data = nullptr);

  CQX_ByteBuffer out_;
  uint32_t next_number_ = 0;
  bool ok_ = true;
};

}  // namespace jbig2

// One page as a single generic region, which is exact. `full_headers` makes it a file.
std::optional<HeapBytes> Jbig2EncodeGeneric(const Jbig2Bitmap& bitmap, bool full_headers, Jbig2Resolution resolution,
                                            bool typical_prediction);
