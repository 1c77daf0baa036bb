/*
 * Compresses bilevel rows into T.4 or T.6 codes. EncodeFax picks a row coder for each row, and
 * both coders find colour changes with the line routines and send codes to one CodeWriter. The
 * writer gathers bits into bytes and remembers a failed append, so the row coders need no error
 * handling and Finish alone reports it. Two-dimensional rows also depend on the row before them.
 */
#include "codec/filters/fax_encoder.h"

#include <algorithm>
#include <cstdlib>

#include "codec/filters/fax_codes.h"
#include "codec/filters/fax_lines.h"
#include "codec/growing_output.h"

namespace {

class CodeWriter {
 public:
  explicit CodeWriter(size_t estimated_size) : output_(estimated_size) {}

  void Write(fax::Code code) {
    // Only the low bit_count_ bits are still unwritten. Older bits above them are harmless,
    // because the cast to a byte cuts them off.
    bits_ = bits_ << code.length | code.value;
    for (bit_count_ += code.length; bit_count_ >= 8; bit_count_ -= 8)
      WriteByte(static_cast<uint8_t>(bits_ >> (bit_count_ - 8)));
  }

  void WriteRun(bool white, int run) {
    const fax::RunCodes& codes = white ? fax::kWhiteCodes : fax::kBlackCodes;
    // A run of 5200 goes out as 2560 twice, then 64, then 16. The terminating code is written even
    // for 0, since it is what ends a run.
    for (; run >= fax::kMaxMakeUpRun; run -= fax::kMaxMakeUpRun)
      Write(codes.back());
    if (run >= fax::kMakeUpStep)
      Write(codes[fax::RunCodeIndex(run)]);
    Write(codes[run % fax::kMakeUpStep]);
  }

  // With 3 bits waiting this adds 5 zeros, and with none it writes a code of length 0.
  void PadToByte() { Write({0, static_cast<uint8_t>(-bit_count_ & 7)}); }

  std::optional<HeapBytes> Finish() {
    PadToByte();
    return failed_ ? std::nullopt : std::optional(output_.Take());
  }

 private:
  void WriteByte(uint8_t byte) { failed_ |= !output_.Append({&byte, 1}); }

  GrowingOutput output_;
  uint32_t bits_ = 0;
  int bit_count_ = 0;
  bool failed_ = false;
};

void Write1DRow(CodeWriter& writer, std::span<const uint8_t> row, int width) {
  // Rows start with a white run, so a black first pixel yields a white run of 0.
  bool white = true;
  for (int column = 0; column < width; white = !white) {
    const int end = QxFaxFindBit(row, width, column, !white);
    writer.WriteRun(white, end - column);
    column = end;
  }
}

// T.4, 4.2.1.3.3.
void Write2DRow(CodeWriter& writer, std::span<const uint8_t> row, std::span<const uint8_t> reference, int width) {
  bool white = true;
  // a0 starts on an imaginary white pixel left of the row, which lets a1 be column 0.
  for (int a0 = -1; a0 < width;) {
    const int a1 = QxFaxFindBit(row, width, a0 + 1, !white);
    const auto [b1, b2] = QxFaxFindB1B2(reference, width, a0, white);
    // The reference row has a run that ends before this row changes colour. Pass mode steps over
    // it and keeps the colour.
    if (b2 < a1) {
      writer.Write(fax::kPassMode);
      a0 = b2;
    } else if (std::abs(a1 - b1) <= fax::kMaxVerticalOffset) {
      // The table starts at the leftmost offset: a1 two columns left of b1 picks index
      // kMaxVerticalOffset - 2.
      writer.Write(fax::kVerticalModes[a1 - b1 + fax::kMaxVerticalOffset]);
      a0 = a1;
      white = !white;
    } else {
      const int a2 = QxFaxFindBit(row, width, a1, white);
      writer.Write(fax::kHorizontalMode);
      // The imaginary pixel at -1 must not count towards the first run.
      writer.WriteRun(white, a1 - std::max(a0, 0));
      writer.WriteRun(!white, a2 - a1);
      a0 = a2;
    }
  }
}

}  // namespace

std::optional<HeapBytes> EncodeFax(std::span<const uint8_t> rows, int width, int height, size_t pitch,
                                   const FaxEncodeOptions& options) {
  const bool is_t4 = options.coding != FaxCoding::TwoDimensional;
  const bool is_mixed = options.coding == FaxCoding::Mixed;
  // Checking the width first makes the smallest accepted pitch 1, so the division is valid.
  if (width < 1 || height < 0 || pitch < (static_cast<size_t>(width) + 7) / 8 ||
      rows.size() / pitch < static_cast<size_t>(height) || (is_mixed && options.k < 1))
    return std::nullopt;
  constexpr size_t kTypicalRatio = 16;
  CodeWriter writer(rows.size() / kTypicalRatio);
  const auto write_end_of_line = [&](bool one_dimensional) {
    writer.Write(fax::kEndOfLine);
    if (is_mixed)
      writer.Write({one_dimensional, 1});
  };
  std::span<const uint8_t> reference;
  for (int y = 0; y < height; ++y) {
    const std::span<const uint8_t> row = rows.subspan(y * pitch, pitch);
    // With k = 4, rows 0, 4 and 8 are one-dimensional. Row 0 always is in mixed coding, so the
    // empty reference is used only by T.6, where it stands for white.
    const bool one_dimensional = is_mixed ? y % options.k == 0 : is_t4;
    if (is_mixed || (is_t4 && options.end_of_line))
      write_end_of_line(one_dimensional);
    if (one_dimensional)
      Write1DRow(writer, row, width);
    else
      Write2DRow(writer, row, reference, width);
    if (is_t4)
      writer.PadToByte();
    reference = row;
  }
  // In mixed coding each of these closing codes carries the tag bit 1 too.
  for (int i = 0; is_t4 && i < fax::kEndOfLinesInRtc; ++i)
    write_end_of_line(true);
  return writer.Finish();
}
