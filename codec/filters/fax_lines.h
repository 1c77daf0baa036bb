#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The line-level routines of ITU-T T.4 and T.6. Rows are packed, first pixel in the top bit, 1 for white, and hold at
// least `columns` pixels. A row is handed in all white and the black runs are painted into it. `bit_position` counts
// from the start of `data` and never moves past its end.

// The length that the next run code stands for; nothing when no code matches or the data ends inside it.
std::optional<int> QxFaxGetRun(bool white, std::span<const uint8_t> data, size_t& bit_position);

// The first column from `start` on whose pixel is `bit`, or `columns`.
int QxFaxFindBit(std::span<const uint8_t> row, int columns, int start, bool bit);

struct FaxChangingElements {
  int b1;
  int b2;
};
// The changing elements of the reference row that follow a0 (T.4, 4.2.1.3.1); a0 is -1 before the first pixel.
FaxChangingElements QxFaxFindB1B2(std::span<const uint8_t> reference, int columns, int a0, bool a0_white);

// Paints the part of [start, end) that lies in the row black.
void QxFaxFillBits(std::span<uint8_t> row, int columns, int64_t start, int64_t end);

// Skips an end-of-line code with its fill bits if one comes next. False when only zero bits are left.
bool QxFaxSkipEOL(std::span<const uint8_t> data, size_t& bit_position);

// False when the data ends within the row. An unknown code sets `damaged` and ends the row after the next 1 bit.
[[nodiscard]] bool QxFaxDecode1DLine(std::span<const uint8_t> data, size_t& bit_position, std::span<uint8_t> row,
                                     int columns, bool& damaged);

// False when the data ends within the row or points to the left of it. An empty reference stands for a white row.
[[nodiscard]] bool QxFaxDecode2DLine(std::span<const uint8_t> data, size_t& bit_position, std::span<uint8_t> row,
                                     std::span<const uint8_t> reference, int columns);

// Decodes `rows` rows of T.6 data into `destination`, `pitch` bytes apart (0 for packed rows), and stops right after
// the last row's code. Damaged data leaves white pixels. False when the rows do not fit.
[[nodiscard]] bool QxFaxG4Decode(std::span<const uint8_t> data, size_t& bit_position, std::span<uint8_t> destination,
                                 int width, int rows, size_t pitch);
