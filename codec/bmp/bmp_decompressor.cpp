/*
 * Decodes a BMP that arrives in blocks, as a state machine that can stop wherever the input runs
 * out. Each step reads one unit, be it the headers, a row or a run-length code, and commits it
 * only when complete; otherwise it answers NeedInput and reads the same unit anew on the next
 * call. ReadHeader must finish before DecodeImage, which allocates the row, has the receiver seek
 * to the pixels and loops until the image ends. A failure is final.
 */
#include "codec/bmp/bmp_decompressor.h"

#include <algorithm>
#include <array>

#include "codec/dib_attribute.h"

using enum ProgressiveStatus;

namespace {

constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;

constexpr char kOutOfOrder[] = "Any Uncontrol Error";

}  // namespace

ProgressiveStatus CCodec_BmpDecompressor::Fail(const char* message) {
  error_text_ = message;
  state_ = State::Failed;
  return Error;
}

ProgressiveStatus CCodec_BmpDecompressor::ReadHeader() {
  if (state_ != State::Headers)
    return state_ == State::Failed ? Error : Done;
  ByteReader unit = input_.StartUnit();
  // An earlier attempt may have filled part of the layout before its input ran out.
  layout_ = {};
  if (const char* fault = bmp::ReadLayout(unit, layout_))
    return Fail(fault);
  if (!input_.Commit(unit))
    return NeedInput;
  state_ = State::Seek;
  return Done;
}

void CCodec_BmpDecompressor::Describe(BmpHeader& header, CQX_DIBAttribute* attribute) const {
  header = {layout_.width, layout_.height, layout_.is_top_down, layout_.Components(), layout_.palette};
  if (!attribute)
    return;
  attribute->density_unit = DensityUnit::PerMetre;
  attribute->x_density = layout_.x_pixels_per_metre;
  attribute->y_density = layout_.y_pixels_per_metre;
  attribute->bmp_compression = static_cast<uint32_t>(layout_.compression);
}

ProgressiveStatus CCodec_BmpDecompressor::DecodeImage() {
  if (state_ == State::Headers)
    return Fail(kOutOfOrder);
  if (state_ == State::Failed || (state_ == State::Seek && StartRows() == Error))
    return Error;
  const bool has_runs = layout_.compression == bmp::Compression::Rle8 || layout_.compression == bmp::Compression::Rle4;
  // An uncompressed image ends with its last row, a run-length one only at its end-of-bitmap code,
  // even when every row is out.
  while (state_ == State::Rows) {
    if (const ProgressiveStatus status = has_runs ? DecodeRunLengthCode() : DecodeRow(); status != Done)
      return status;
  }
  return Done;
}

ProgressiveStatus CCodec_BmpDecompressor::StartRows() {
  if (!row_.Allocate(layout_.OutputRowSize()))
    return Fail("Out Of Memory");
  // Cleared before the call, so that a block which the receiver supplies from within SeekInput is
  // kept.
  input_.Set({});
  if (!receiver_.SeekInput(layout_.pixel_offset))
    return Fail("The Bmp File Is Corrupt, Unexpected Stream Offset");
  state_ = layout_.height > 0 ? State::Rows : State::Finished;
  return Done;
}

ProgressiveStatus CCodec_BmpDecompressor::DecodeRow() {
  ByteReader unit = input_.StartUnit();
  const std::span<const uint8_t> source = unit.Bytes(layout_.SourceRowSize());
  if (!input_.Commit(unit))
    return NeedInput;
  bmp::UnpackRow(layout_, source, row_);
  DeliverRow();
  if (next_row_ == layout_.height)
    state_ = State::Finished;
  return Done;
}

ProgressiveStatus CCodec_BmpDecompressor::DecodeRunLengthCode() {
  ByteReader unit = input_.StartUnit();
  const uint8_t count = unit.U8();
  const uint8_t value = unit.U8();
  // The unit goes along uncommitted, so that the two bytes and their operands are consumed
  // together or not at all.
  if (count == 0)
    return DecodeEscape(value, unit);
  if (!input_.Commit(unit))
    return NeedInput;
  std::array<uint8_t, UINT8_MAX> repeated;
  // A 4-bit value holds two indexes that take turns: count 5 with 0x12 gives 1, 2, 1, 2, 1.
  repeated.fill(value);
  return WriteRun(repeated, count);
}

ProgressiveStatus CCodec_BmpDecompressor::DecodeEscape(uint8_t code, ByteReader& unit) {
  // A literal run is padded to 16 bits.
  const size_t size = code < kDelta ? 0 : code == kDelta ? 2 : (code * layout_.bits_per_pixel + 15) / 16 * 2;
  const std::span<const uint8_t> operands = unit.Bytes(size);
  if (!input_.Commit(unit))
    return NeedInput;
  switch (code) {
    case kEndOfLine:
      if (next_row_ == layout_.height)
        return Fail(bmp::kCorrupt);
      DeliverRow();
      column_ = 0;
      return Done;
    case kEndOfBitmap:
      // The row under way goes out even if it is partial; the rows after it are not delivered.
      if (next_row_ < layout_.height)
        DeliverRow();
      state_ = State::Finished;
      return Done;
    case kDelta:
      return Move(operands[0], operands[1]);
    default:
      return WriteRun(operands, code);
  }
}

// From file row 3, column 10, a move by 5 and 2 delivers rows 3 and 4 and goes on at row 5, column
// 15.
ProgressiveStatus CCodec_BmpDecompressor::Move(uint32_t across, uint32_t down) {
  column_ += across;
  // next_row_ does not exceed the height, so the subtraction cannot wrap. Once all rows are out,
  // even a move by 0 rows fails.
  if (column_ >= row_.size() || down >= layout_.height - next_row_)
    return Fail("The Bmp File Is Corrupt Or Not Supported");
  for (; down > 0; --down)
    DeliverRow();
  return Done;
}

ProgressiveStatus CCodec_BmpDecompressor::WriteRun(std::span<const uint8_t> packed_indexes, size_t count) {
  // Writers of 4-bit runs round them up to whole bytes or words.
  if (layout_.compression == bmp::Compression::Rle4)
    count = std::min(count, layout_.width - std::min<size_t>(column_, layout_.width));
  // column_ is at most the row size here. An 8-bit run may reach into the row's padding but not
  // beyond it.
  if (count > row_.size() - column_)
    return Fail(bmp::kCorrupt);
  bmp::UnpackIndexes(packed_indexes, layout_.bits_per_pixel, row_.Span().subspan(column_, count));
  column_ += count;
  return Done;
}

void CCodec_BmpDecompressor::DeliverRow() {
  // In a bottom-up file of 10 rows, the first one stored is row 9.
  receiver_.OnRow(layout_.is_top_down ? next_row_ : layout_.height - 1 - next_row_, row_);
  ++next_row_;
  // Pixels that the runs of the next row skip must come out as index 0.
  std::ranges::fill(row_, 0);
}
