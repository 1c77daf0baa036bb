/*
 * Decodes T.4 and T.6 rows and supplies the pixel searches that coding them needs. Codes are
 * looked up in tables built at compile time, indexed by the next bits of the data; pixels are
 * scanned a window at a time. The 1D decoder alternates white and black runs, while Decode2D
 * places each colour change relative to the reference row. Both only paint black, so they rely on
 * a row that starts out white, and QxFaxG4Decode prepares each row that way before passing it on
 * as the next reference.
 */
#include "codec/filters/fax_lines.h"

#include <algorithm>
#include <array>
#include <bit>

#include "codec/filters/fax_codes.h"
#include "core/io/bit_window.h"

namespace {

// Look-up tables indexed by the next bits of the data. A length of 0 marks bits that start no code.
struct RunEntry {
  uint16_t run : 12;
  uint16_t length : 4;
};
using RunTable = std::array<RunEntry, 1 << fax::kMaxRunCodeLength>;

template <class Table, class Entry>
constexpr void Enter(Table& table, fax::Code code, Entry entry) {
  // A code shorter than the index owns every entry that begins with it. In a table of 128, the
  // code 0001 fills 128 >> 4 = 8 entries, from 8 to 15.
  const size_t count = table.size() >> code.length;
  std::fill_n(table.begin() + code.value * count, count, entry);
}

constexpr RunTable BuildRunTable(const fax::RunCodes& codes) {
  RunTable table{};
  // Steps through 0, 1, ... up to kMakeUpStep singly, then from one make-up length to the next.
  for (int run = 0; run <= fax::kMaxMakeUpRun; run += run < fax::kMakeUpStep ? 1 : fax::kMakeUpStep) {
    const fax::Code code = codes[fax::RunCodeIndex(run)];
    Enter(table, code, RunEntry{static_cast<uint16_t>(run), code.length});
  }
  return table;
}

constexpr RunTable kWhiteRuns = BuildRunTable(fax::kWhiteCodes);
constexpr RunTable kBlackRuns = BuildRunTable(fax::kBlackCodes);

enum class Mode : uint8_t { EndOfLine, Vertical, Horizontal, Pass, Extension };
struct alignas(4) ModeEntry {
  Mode mode;
  uint8_t length;
  int8_t offset;
};
constexpr int kMaxModeLength = 7;
constexpr fax::Code kExtensionMode = {1, kMaxModeLength};
constexpr int kExtensionArgumentBits = 3;

// These codes fill the table without a gap, so any bits give a mode with a length above 0. That
// makes Decode2D advance with every code and end even on data that never moves a0.
constexpr auto kModes = [] {
  std::array<ModeEntry, 1 << kMaxModeLength> table{};
  table[0] = {Mode::EndOfLine, kMaxModeLength, 0};
  Enter(table, kExtensionMode, ModeEntry{Mode::Extension, kExtensionMode.length, 0});
  Enter(table, fax::kPassMode, ModeEntry{Mode::Pass, fax::kPassMode.length, 0});
  Enter(table, fax::kHorizontalMode, ModeEntry{Mode::Horizontal, fax::kHorizontalMode.length, 0});
  for (int8_t offset = -fax::kMaxVerticalOffset; offset <= fax::kMaxVerticalOffset; ++offset) {
    const fax::Code code = fax::kVerticalModes[offset + fax::kMaxVerticalOffset];
    Enter(table, code, ModeEntry{Mode::Vertical, code.length, offset});
  }
  return table;
}();

// The bits of a loaded window that may be relied on. Inverting a window turns the others into
// ones, so they are masked off.
constexpr uint64_t kValidBits = ~uint64_t{0} << (64 - kBitWindowSize);

// Gives a window in which the pixels of the wanted value read as 1.
uint64_t FlipMask(bool wanted) {
  return uint64_t{wanted} - 1;
}

// The first column after a0 where the reference row leaves a0's colour.
inline int FindB1(std::span<const uint8_t> reference, int columns, int a0, bool a0_white) {
  if (reference.empty())
    return columns;
  // The row is preceded by an imaginary white pixel, so a black first pixel is itself a change at
  // column 0.
  if (a0 < 0 && a0_white && !(reference[0] & 0x80))
    return 0;
  // Neighbouring windows share one pixel; otherwise a change right at their border would be
  // missed.
  for (int64_t column = std::max(a0, 0); column < columns; column += kBitWindowSize - 1) {
    const uint64_t same = LoadBitWindow(reference, column) ^ FlipMask(a0_white);
    // Marks pixels that differ from a0's colour and follow one that has it. If `same` starts with
    // 1100, the result starts with 0010, which is column + 2. The minimum discards changes found
    // in padding after the row.
    if (const uint64_t changes = same >> 1 & ~same & kValidBits)
      return static_cast<int>(std::min<int64_t>(column + std::countl_zero(changes), columns));
  }
  return columns;
}

// Moves past the next 1 bit; false, at the end of the data, when there is none.
bool SkipPastOneBit(std::span<const uint8_t> data, size_t& position) {
  for (; position < data.size() * 8; position += kBitWindowSize) {
    if (const uint64_t window = LoadBitWindow(data, position)) {
      position += std::countl_zero(window) + 1;
      return true;
    }
  }
  position = data.size() * 8;
  return false;
}

// Adds make-up codes and their terminating code to `total`.
inline bool ReadRun(bool white, std::span<const uint8_t> data, size_t& position, int64_t& total) {
  // Make-up codes are multiples of kMakeUpStep, so the first smaller length is the terminating
  // code. What was added before a bad code stays in `total`.
  for (;;) {
    const std::optional<int> run = QxFaxGetRun(white, data, position);
    if (!run)
      return false;
    total += *run;
    if (*run < fax::kMakeUpStep)
      return true;
  }
}

// Where a run of horizontal mode that starts at `start` ends. A bad code shortens it by one.
inline int64_t ReadRunEnd(bool white, std::span<const uint8_t> data, size_t& position, int64_t start) {
  // `start` is a local copy that ReadRun advances, so make-up codes read before the bad one still
  // count.
  return ReadRun(white, data, position, start) ? start : start - 1;
}

inline bool Decode2D(std::span<const uint8_t> data, size_t& position, std::span<uint8_t> row,
                     std::span<const uint8_t> reference, int columns) {
  const size_t end = data.size() * 8;
  int a0 = -1;
  bool white = true;
  while (a0 < columns) {
    const ModeEntry entry = kModes[LoadBitWindow(data, position) >> (64 - kMaxModeLength)];
    position += entry.length;
    if (position > end)
      return false;
    int64_t next;
    if (entry.mode == Mode::Vertical) [[likely]] {
      // Only white is affected: with a black first pixel in the reference, b1 is then 0 again
      // instead of the next change. This can occur after horizontal mode with two empty runs,
      // which leaves a0 at 0.
      const bool from_edge = a0 == 0 && entry.offset == 0;
      next = int64_t{FindB1(reference, columns, from_edge ? -1 : a0, white)} + entry.offset;
      if (!white)
        QxFaxFillBits(row, columns, a0, next);
      white = !white;
    } else if (entry.mode == Mode::Horizontal) {
      // Two runs are read, and only the black one is painted: the second if the current colour is
      // white, otherwise the first. The colour is the same afterwards.
      const int64_t a1 = ReadRunEnd(white, data, position, std::max(a0, 0));
      next = ReadRunEnd(!white, data, position, a1);
      QxFaxFillBits(row, columns, white ? a1 : a0, white ? next : a1);
    } else if (entry.mode == Mode::Pass) {
      // Moves a0 below b2 without a colour change, so a black run goes on.
      next = QxFaxFindB1B2(reference, columns, a0, white).b2;
      if (!white)
        QxFaxFillBits(row, columns, a0, next);
    } else if (entry.mode == Mode::Extension) {
      position += kExtensionArgumentBits;
      // a0 and the colour stay as they are, and the next code follows the skipped argument.
      continue;
    } else {
      // Seven zeros were read; the rest of the end-of-line code is skipped by length. The row ends
      // here, its remaining pixels still white.
      position += fax::kEndOfLine.length - entry.length;
      return true;
    }
    // A change at column 1 with an offset of -3 would land at -2.
    if (next < 0)
      return false;
    a0 = static_cast<int>(std::min<int64_t>(next, columns));
  }
  return true;
}

}  // namespace

std::optional<int> QxFaxGetRun(bool white, std::span<const uint8_t> data, size_t& bit_position) {
  const RunEntry entry =
      (white ? kWhiteRuns : kBlackRuns)[LoadBitWindow(data, bit_position) >> (64 - fax::kMaxRunCodeLength)];
  // Unknown bits stay unread: they always start with zeros, and may be the end-of-line code to recover at.
  if (entry.length == 0)
    return std::nullopt;
  bit_position += entry.length;
  // The code was completed by bits past the end, so it does not count.
  if (bit_position > data.size() * 8) {
    bit_position = data.size() * 8;
    return std::nullopt;
  }
  return int{entry.run};
}

int QxFaxFindBit(std::span<const uint8_t> row, int columns, int start, bool bit) {
  // A start of -1 is taken as the first column. The last window may reach into padding, hence the
  // minimum.
  for (int64_t column = std::max(start, 0); column < columns; column += kBitWindowSize) {
    if (const uint64_t found = (LoadBitWindow(row, column) ^ FlipMask(bit)) & kValidBits)
      return static_cast<int>(std::min<int64_t>(column + std::countl_zero(found), columns));
  }
  return columns;
}

FaxChangingElements QxFaxFindB1B2(std::span<const uint8_t> reference, int columns, int a0, bool a0_white) {
  const int b1 = FindB1(reference, columns, a0, a0_white);
  // b2 is where the reference returns to a0's colour, searched from b1 itself.
  return {b1, QxFaxFindBit(reference, columns, b1, a0_white)};
}

void QxFaxFillBits(std::span<uint8_t> row, int columns, int64_t start, int64_t end) {
  // Clipping here lets callers pass runs that overshoot the row or ends left of the start, which
  // paint nothing.
  start = std::max<int64_t>(start, 0);
  end = std::min<int64_t>(end, columns);
  if (start >= end)
    return;
  const size_t first = static_cast<size_t>(start) / 8;
  const size_t last = static_cast<size_t>(end - 1) / 8;
  // For [3, 6) the masks are 0xE0 and 0x03. Both lie in one byte, which is ANDed with 0xE3 and so
  // loses columns 3 to 5; the second AND then changes nothing. Across bytes, each mask applies to
  // its own end.
  const uint8_t kept_before = static_cast<uint8_t>(0xFF00 >> (start & 7));
  const uint8_t kept_after = 0x7F >> ((end - 1) & 7);
  // Short runs are the rule, and whether they cross a byte is too random to branch on.
  const uint8_t in_one_byte = first == last ? 0xFF : 0;
  row[first] &= kept_before | (kept_after & in_one_byte);
  row[last] &= kept_after | in_one_byte;
  if (last > first + 1)
    std::fill(&row[first + 1], &row[last], uint8_t{0});
}

bool QxFaxSkipEOL(std::span<const uint8_t> data, size_t& bit_position) {
  const size_t start = bit_position;
  if (!SkipPastOneBit(data, bit_position))
    return false;
  // Fewer bits than a whole end-of-line code means too few zeros before the 1, so it belongs to
  // another code and the position goes back. Additional zeros are fill and are skipped with the
  // code.
  if (bit_position - start < fax::kEndOfLine.length)
    bit_position = start;
  return true;
}

bool QxFaxDecode1DLine(std::span<const uint8_t> data, size_t& bit_position, std::span<uint8_t> row, int columns,
                       bool& damaged) {
  damaged = false;
  int64_t column = 0;
  for (bool white = true; bit_position < data.size() * 8; white = !white) {
    const int64_t start = column;
    if (!ReadRun(white, data, bit_position, column)) {
      // The run is not painted, but black runs before it stay. Skipping to the next 1 bit gets
      // past an end-of-line code, whose only 1 is its last bit.
      damaged = true;
      return SkipPastOneBit(data, bit_position);
    }
    if (!white)
      QxFaxFillBits(row, columns, start, column);
    // An overlong last run ends the row as well, since painting is clipped.
    if (column >= columns)
      return true;
  }
  return false;
}

[[gnu::flatten]] bool QxFaxDecode2DLine(std::span<const uint8_t> data, size_t& bit_position, std::span<uint8_t> row,
                                        std::span<const uint8_t> reference, int columns) {
  // A local position can stay in a register: stores to the row might alias the caller's.
  size_t position = bit_position;
  const bool complete = Decode2D(data, position, row, reference, columns);
  // Skipping an extension argument or the rest of an end-of-line code can overshoot the data.
  bit_position = std::min(position, data.size() * 8);
  return complete;
}

bool QxFaxG4Decode(std::span<const uint8_t> data, size_t& bit_position, std::span<uint8_t> destination, int width,
                   int rows, size_t pitch) {
  if (width <= 0 || rows < 0)
    return false;
  const size_t row_size = (static_cast<size_t>(width) + 7) / 8;
  if (pitch == 0)
    pitch = row_size;
  // row_size is at least 1, so a pitch that passes the first test is a valid divisor.
  if (pitch < row_size || destination.size() / pitch < static_cast<size_t>(rows))
    return false;
  std::span<const uint8_t> reference;
  for (int y = 0; y < rows; ++y) {
    const std::span<uint8_t> row = destination.subspan(y * pitch, pitch);
    std::fill(row.begin(), row.end(), uint8_t{0xFF});
    // A row that fails keeps what was painted and still serves as reference; decoding goes on with
    // the next row from where the position stands.
    static_cast<void>(QxFaxDecode2DLine(data, bit_position, row, reference, width));
    reference = row;
  }
  return true;
}
