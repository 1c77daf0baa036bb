#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/memory/heap_array.h"

// The predictor entries of a filter's DecodeParms (ISO 32000-1, 7.4.4.4).
struct PredictorParams {
  static constexpr int kTiff = 2;
  static constexpr int kFirstPng = 10;
  static constexpr int kLastPng = 15;

  bool IsTiff() const { return predictor == kTiff; }
  bool IsPng() const { return predictor >= kFirstPng; }
  // Without PNG's tag byte. 0 when a field is negative or a row has 2^31 bits or more.
  size_t RowSize() const;
  size_t PixelSize() const { return (static_cast<size_t>(colors) * bits_per_component + 7) / 8; }

  int predictor = 0;
  int colors = 1;
  int bits_per_component = 8;
  int columns = 1;
};

uint8_t QxPaethPredictor(int left, int above, int upper_left);

// Undoes the TIFF predictor in one row, which may be cut short.
void QxTiffPredictLine(std::span<uint8_t> row, const PredictorParams& params);

// All four take data whose last row may be cut short, and fail when the row size is 0.
[[nodiscard]] bool QxTiffPredictorDecode(std::span<uint8_t> data, const PredictorParams& params);
[[nodiscard]] bool QxTiffPredictorEncode(std::span<uint8_t> data, const PredictorParams& params);
// Shortens the data by its tag bytes and puts a zero after it.
[[nodiscard]] bool QxPngPredictorDecode(HeapBytes& data, const PredictorParams& params);
// Predictors 11 to 14 use their filter for every row, all others none. An empty source fails.
std::optional<HeapBytes> QxPngPredictorEncode(std::span<const uint8_t> source, const PredictorParams& params);

// Undoes a TIFF or PNG predictor one row at a time: fill EncodedRow(), then call DecodeRow().
class PredictorRowDecoder {
 public:
  // Parameters that do not name a PNG predictor count as TIFF. Nothing for a row size of 0 or a lack of memory.
  static std::optional<PredictorRowDecoder> Create(const PredictorParams& params);

  std::span<uint8_t> EncodedRow() { return row_; }
  // The row without its tag, valid until the next call or, for TIFF, until EncodedRow() is written to.
  std::span<const uint8_t> DecodeRow();
  void Restart() { is_first_row_ = true; }

 private:
  explicit PredictorRowDecoder(const PredictorParams& params) : params_(params) {}

  PredictorParams params_;
  HeapBytes row_;
  HeapBytes above_;
  bool is_first_row_ = true;
};
