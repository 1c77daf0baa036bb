/*
 * Decodes one fax row per DecodeRow call in three steps: SkipToRow passes end-of-line codes,
 * DecodeCodes fills row_, and SkipRowEnd takes the code or padding behind it. The steps work on a
 * local bit position and on progress_, and both are committed only once the row is accepted.
 * reference_ keeps the previous row in decoded polarity for two-dimensional coding.
 */
#include "codec/filters/fax_row_decoder.h"

#include <algorithm>

#include "codec/filters/fax_codes.h"
#include "codec/filters/fax_lines.h"
#include "core/io/bit_window.h"

namespace {

bool BitAt(std::span<const uint8_t> data, size_t position) {
  return LoadBitWindow(data, position) >> 63;
}

}  // namespace

std::optional<FaxRowDecoder> FaxRowDecoder::Create(const FaxParams& params, size_t row_size) {
  if (params.columns < 1)
    return std::nullopt;
  row_size = std::max(row_size, (static_cast<size_t>(params.columns) + 7) / 8);
  FaxRowDecoder decoder(params);
  if (!decoder.row_.AllocateUninitialized(row_size) || !decoder.reference_.AllocateUninitialized(row_size))
    return std::nullopt;
  decoder.Restart();
  return decoder;
}

void FaxRowDecoder::Restart() {
  progress_ = {.aligns = params_.encoded_byte_align};
  // The first row has no predecessor and is coded against an all-white one; set bits are white
  // until black_is_1 inverts them.
  std::fill(reference_.begin(), reference_.end(), uint8_t{0xFF});
}

FaxRowDecoder::Status FaxRowDecoder::DecodeRow(std::span<const uint8_t> data, size_t& bit_position,
                                               bool data_is_complete) {
  if (progress_.ended)
    return Status::End;
  // SkipToRow, DecodeCodes and SkipRowEnd all change progress_, so NeedInput has to put this copy
  // back. row_ needs no copy, as the next attempt fills it afresh.
  const Progress before = progress_;
  size_t position = bit_position;
  Status status = Status::End;
  if (SkipToRow(data, position)) {
    status = DecodeCodes(data, position) ? Status::Row : Status::BadRow;
    SkipRowEnd(data, position);
  }
  // Codes are matched by looking ahead, so even one that fits may have been judged by bits that are yet to come.
  if (!data_is_complete && position + fax::kMaxRunCodeLength > data.size() * 8) {
    progress_ = before;
    return Status::NeedInput;
  }
  bit_position = position;
  progress_.ended = status == Status::End;
  // The copy must come before the inversion below, or the next row would be decoded against
  // swapped colours.
  std::copy(row_.begin(), row_.end(), reference_.begin());
  if (params_.black_is_1)
    std::transform(row_.begin(), row_.end(), row_.begin(), [](uint8_t byte) { return static_cast<uint8_t>(~byte); });
  return status;
}

bool FaxRowDecoder::SkipToRow(std::span<const uint8_t> data, size_t& position) {
  const int end_of_block = params_.k < 0 ? fax::kEndOfLinesInEofb : fax::kEndOfLinesInRtc;
  // The count starts with the code that SkipRowEnd may have met after the last row. Reaching
  // end_of_block codes without a row between them ends the data.
  for (; progress_.end_of_lines < end_of_block; ++progress_.end_of_lines) {
    // With tag bits, each code of the end-of-block sequence is followed by a 1.
    const bool tagged = params_.k > 0 && progress_.end_of_lines > 0 && BitAt(data, position);
    const size_t start = position + tagged;
    size_t end = start;
    const bool more_data = QxFaxSkipEOL(data, end);
    if (more_data && end == start)
      return true;
    position = end;
    if (!more_data)
      return false;
  }
  return false;
}

bool FaxRowDecoder::DecodeCodes(std::span<const uint8_t> data, size_t& position) {
  std::fill(row_.begin(), row_.end(), uint8_t{0xFF});
  // A tag bit of 0 marks a two-dimensional row and 1 a one-dimensional one. The increment consumes
  // the tag only when k is positive.
  if (params_.k < 0 || (params_.k > 0 && !BitAt(data, position++)))
    return QxFaxDecode2DLine(data, position, row_, reference_, params_.columns);

  bool damaged = false;
  const bool complete = QxFaxDecode1DLine(data, position, row_, params_.columns, damaged);
  if (!damaged || !complete || !params_.end_of_line)
    return complete;
  // A damaged row that is otherwise complete is replaced by the one before it, and stays good
  // while the running total is within damaged_rows_before_error. With a limit of 2, the third such
  // row is reported as bad.
  std::copy(reference_.begin(), reference_.end(), row_.begin());
  return ++progress_.damaged_rows <= params_.damaged_rows_before_error;
}

void FaxRowDecoder::SkipRowEnd(std::span<const uint8_t> data, size_t& position) {
  const size_t row_end = position;
  if (params_.end_of_line)
    QxFaxSkipEOL(data, position);
  progress_.end_of_lines = position != row_end;
  // The fill bits come before an end-of-line code; zeros after it belong to the next row.
  if (!progress_.aligns || progress_.end_of_lines > 0 || position % 8 == 0)
    return;
  const int padding = 8 - position % 8;
  // At position 13, padding is 3 and the shift by 61 leaves just those three bits. If one of them
  // is set, they are data rather than fill, and alignment stays off for later rows until Restart.
  progress_.aligns = LoadBitWindow(data, position) >> (64 - padding) == 0;
  if (progress_.aligns)
    position += padding;
}
