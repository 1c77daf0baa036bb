/*
 * Builds Huffman tables from a definition or from a stream, and decodes values with them. Parse
 * reads a definition and hands it to Create, which lays out the lines and has the prefix code
 * assigned from their lengths. Decoding turns a code into a line's index, then reads that line's
 * offset bits.
 */
#include "codec/jbig2/coding/huffman_table.h"

#include "codec/jbig2/format.h"
#include "core/containers/typed_array.h"

namespace {

constexpr uint8_t kMaxRangeLength = 32;
constexpr size_t kFurtherLines = 3;

}  // namespace

std::unique_ptr<CJBig2_HuffmanTable> CJBig2_HuffmanTable::Create(const jbig2::TableDefinition& definition) {
  auto table = QxTryMakeUnique<CJBig2_HuffmanTable>();
  HeapBytes prefix_lengths;
  const size_t count = definition.lines.size() + kFurtherLines;
  if (!table || !table->lines_.Allocate(count) || !prefix_lengths.Allocate(count))
    return nullptr;

  size_t index = 0;
  // Lengths and lines are filled in step, because the prefix code answers with an index that must
  // fit both.
  const auto add = [&](uint8_t prefix_length, int64_t start, uint8_t range_length, LineKind kind) {
    prefix_lengths[index] = prefix_length;
    table->lines_[index++] = {static_cast<uint32_t>(start), range_length, kind};
  };
  // Kept in 64 bits, since a range of length 32 takes the sum past 32 bits.
  int64_t start = definition.low;
  for (const jbig2::TableLine& line : definition.lines) {
    add(line.prefix_length, start, line.range_length, LineKind::Upwards);
    start += int64_t{1} << line.range_length;
  }
  add(definition.lower_prefix_length, int64_t{definition.low} - 1, kMaxRangeLength, LineKind::Downwards);
  add(definition.upper_prefix_length, definition.high, kMaxRangeLength, LineKind::Upwards);
  add(definition.out_of_band_prefix_length, 0, 0, LineKind::OutOfBand);
  return table->code_.Assign(prefix_lengths) ? std::move(table) : nullptr;
}

std::unique_ptr<CJBig2_HuffmanTable> CJBig2_HuffmanTable::Parse(CJBig2_BitStream& stream) {
  const uint8_t flags = stream.ReadByte();
  const bool has_out_of_band = jbig2::Field(flags, 0);
  const int prefix_bits = static_cast<int>(jbig2::Field(flags, 1, 3)) + 1;
  const int range_bits = static_cast<int>(jbig2::Field(flags, 4, 3)) + 1;
  const int32_t low = stream.ReadSignedInteger();
  const int32_t high = stream.ReadSignedInteger();
  if (low > high)
    return nullptr;

  const auto read = [&](int bits) { return static_cast<uint8_t>(stream.ReadNBits(bits)); };
  TypedArray<jbig2::TableLine> lines;
  // The last range may reach past the upper limit: from 0 to 10 with range lengths 3 and 2, the
  // lines start at 0 and 8, and the sum ends at 12.
  for (int64_t start = low; start < high; start += int64_t{1} << lines.back().range_length) {
    const jbig2::TableLine line = {read(prefix_bits), read(range_bits)};
    if (!stream.Ok() || line.range_length > kMaxRangeLength || !lines.Add(line))
      return nullptr;
  }
  // Braces evaluate from left to right, so the lengths are read in stream order. Without an
  // out-of-band line, reading 0 bits yields length 0, which gets no code.
  const jbig2::TableDefinition definition = {
      low, high, lines, read(prefix_bits), read(prefix_bits), read(has_out_of_band ? prefix_bits : 0)};
  return stream.Ok() ? Create(definition) : nullptr;
}

std::optional<int32_t> CJBig2_HuffmanDecoder::DecodeAValue(const CJBig2_HuffmanTable& table) {
  using enum CJBig2_HuffmanTable::LineKind;
  // A failed look-up answers 0, which is still a valid index as each table has at least the three
  // further lines; the failure shows in Ok() below.
  const CJBig2_HuffmanTable::Line& line = table.lines_[table.code_.Decode(stream_)];
  const uint32_t offset = stream_.ReadNBits(line.range_length);
  if (!stream_.Ok() || line.kind == OutOfBand)
    return std::nullopt;
  // With a low of -5 the downward line starts at -6, so offset 2 gives -8.
  return static_cast<int32_t>(line.kind == Downwards ? line.start - offset : line.start + offset);
}

int32_t CJBig2_HuffmanDecoder::DecodeNumber(const CJBig2_HuffmanTable& table) {
  const std::optional<int32_t> value = DecodeAValue(table);
  if (!value)
    stream_.Fail();
  return value.value_or(0);
}
