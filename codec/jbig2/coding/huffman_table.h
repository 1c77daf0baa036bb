#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "codec/jbig2/coding/bit_stream.h"
#include "codec/jbig2/coding/prefix_code.h"
#include "core/memory/heap_array.h"
#include "core/memory/object.h"

namespace jbig2 {

struct TableLine {
  uint8_t prefix_length = 0;
  uint8_t range_length = 0;
};

// A table as T.88, B.2 codes it. The ranges of `lines` follow one another from `low` on; the three further lines, of
// which only the prefix lengths are given, stand for values below `low`, values from `high` on, and out-of-band.
struct TableDefinition {
  int32_t low;
  int32_t high;
  std::span<const TableLine> lines;
  uint8_t lower_prefix_length;
  uint8_t upper_prefix_length;
  uint8_t out_of_band_prefix_length;
};

}  // namespace jbig2

// Maps prefix codes to ranges of values (Annex B). Both ways to make one answer null on failure.
class CJBig2_HuffmanTable : public CQX_Object {
 public:
  static std::unique_ptr<CJBig2_HuffmanTable> Create(const jbig2::TableDefinition& definition);
  // From the data of a tables segment.
  static std::unique_ptr<CJBig2_HuffmanTable> Parse(CJBig2_BitStream& stream);

 private:
  friend class CJBig2_HuffmanDecoder;

  enum class LineKind : uint8_t { Upwards, Downwards, OutOfBand };
  struct Line {
    // Values wrap around, as unsigned numbers do.
    uint32_t start;
    uint8_t range_length;
    LineKind kind;
  };

  jbig2::PrefixCode code_;
  HeapArray<Line> lines_;
};

// Reads values from a stream, which it fails when the data ends or holds no code.
class CJBig2_HuffmanDecoder {
 public:
  explicit CJBig2_HuffmanDecoder(CJBig2_BitStream& stream) : stream_(stream) {}

  // Nothing for the out-of-band value, and after a failure.
  std::optional<int32_t> DecodeAValue(const CJBig2_HuffmanTable& table);
  // Takes the out-of-band value as a failure too, and answers 0 then.
  int32_t DecodeNumber(const CJBig2_HuffmanTable& table);

 private:
  CJBig2_BitStream& stream_;
};
