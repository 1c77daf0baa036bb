#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/memory/heap_array.h"

// The DecodeParms of CCITTFaxDecode (ISO 32000-1, 7.4.6).
struct FaxParams {
  // Negative for T.6, 0 for one-dimensional T.4, positive for T.4 with a tag bit before each row.
  int k = 0;
  bool end_of_line = false;
  bool encoded_byte_align = false;
  bool black_is_1 = false;
  int columns = 1728;
  int rows = 0;
  int damaged_rows_before_error = 0;
};

// Decodes fax data row by row, with all that lies between the rows: end-of-line and end-of-block codes, tag bits and
// padding. Counting the rows is left to the caller.
class FaxRowDecoder {
 public:
  enum class Status {
    Row,
    // Row() holds what could be decoded, but the data ran out or is more damaged than allowed.
    BadRow,
    // An end-of-block code, or nothing but padding is left.
    End,
    // Nothing has changed: call again with the same bits and more.
    NeedInput,
  };

  // Rows are `row_size` bytes long, or just long enough when that is less. Nothing for a column count below 1 or a
  // lack of memory.
  static std::optional<FaxRowDecoder> Create(const FaxParams& params, size_t row_size = 0);

  // Unless `data_is_complete`, a row that reaches to the end of the data is put off with NeedInput.
  Status DecodeRow(std::span<const uint8_t> data, size_t& bit_position, bool data_is_complete = true);
  // Valid until the next DecodeRow.
  std::span<const uint8_t> Row() const { return row_; }
  void Restart();

 private:
  // All that a row changes besides the reference row.
  struct Progress {
    bool aligns = false;
    bool ended = false;
    // End-of-line codes met since the last row.
    int end_of_lines = 0;
    int64_t damaged_rows = 0;
  };

  explicit FaxRowDecoder(const FaxParams& params) : params_(params) {}

  // False when no row follows.
  bool SkipToRow(std::span<const uint8_t> data, size_t& position);
  // Returns whether the row is good.
  bool DecodeCodes(std::span<const uint8_t> data, size_t& position);
  void SkipRowEnd(std::span<const uint8_t> data, size_t& position);

  FaxParams params_;
  Progress progress_;
  HeapBytes row_;
  HeapBytes reference_;
};
