#pragma once

#include <cstdint>
#include <vector>

#include "core/memory/heap_array.h"

class CQX_BitmapStretcher;

// Rows of one size, numbered from 0 and optionally each with a mask row, allocated a band at a time. Rows start as
// zeros and stay in place until the cache goes.
class CQX_RowBandCache {
 public:
  // A mask row size of 0 means no mask rows. `puller`, if any, is the stretcher that fills the cache.
  CQX_RowBandCache(int rows_per_band, size_t row_size, size_t mask_row_size, CQX_BitmapStretcher* puller = nullptr);

  // With `create`, adds bands up to the row; without, runs the puller until the row is written. Null when the row
  // cannot be had.
  uint8_t* GetRow(int row, bool create);
  uint8_t* GetMaskRow(int row, bool create);

  // The written rows are one range.
  void MarkRowWritten(int row);
  bool IsRowWritten(int row) const { return row >= first_written_ && row <= last_written_; }

 private:
  // Each row is followed by its mask row.
  using CQX_RowBand = HeapBytes;

  bool AddBand();
  bool Pull(int row);

  const size_t rows_per_band_;
  const size_t row_size_;
  const size_t mask_row_size_;
  CQX_BitmapStretcher* puller_;
  std::vector<CQX_RowBand> bands_;
  int first_written_ = INT32_MAX;
  int last_written_ = -1;
};
