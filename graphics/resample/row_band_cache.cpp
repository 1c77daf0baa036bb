/*
 * Hands out row memory by number, in bands that are allocated when a creating caller first reaches
 * them. A writer gets a row with `create`, fills it and then marks it written. A reader goes
 * through Pull, which runs the stretcher until that mark appears.
 */
#include "graphics/resample/row_band_cache.h"

#include <algorithm>

#include "core/platform/pause.h"
#include "graphics/out_of_memory.h"
#include "graphics/resample/bitmap_stretcher.h"

CQX_RowBandCache::CQX_RowBandCache(int rows_per_band, size_t row_size, size_t mask_row_size,
                                   CQX_BitmapStretcher* puller)
    : rows_per_band_(std::max(rows_per_band, 1)), row_size_(row_size), mask_row_size_(mask_row_size), puller_(puller) {}

bool CQX_RowBandCache::AddBand() {
  CQX_RowBand band;
  return row_size_ > 0 && row_size_ <= CQX_DIBitmap::kMaxBufferSize / rows_per_band_ &&
         band.Allocate((CheckedSize(row_size_) + mask_row_size_) * rows_per_band_) &&
         UnlessOutOfMemory([&] { return &bands_.emplace_back(std::move(band)); });
}

bool CQX_RowBandCache::Pull(int row) {
  CQX_Pause after_each_batch;
  while (puller_ && !IsRowWritten(row)) {
    // A stretcher that has finished or failed is dropped, so later requests for rows it never
    // wrote fail at once.
    if (puller_->Continue(&after_each_batch) != ProgressStatus::ToBeContinued)
      puller_ = nullptr;
  }
  return IsRowWritten(row);
}

uint8_t* CQX_RowBandCache::GetRow(int row, bool create) {
  if (row < 0 || (!create && !Pull(row)))
    return nullptr;
  // With 50 rows in a band, row 120 is row 20 of band 2.
  const size_t band = row / rows_per_band_;
  while (band >= bands_.size()) {
    if (!create || !AddBand())
      return nullptr;
  }
  return &bands_[band][row % rows_per_band_ * (row_size_ + mask_row_size_)];
}

uint8_t* CQX_RowBandCache::GetMaskRow(int row, bool create) {
  uint8_t* pixels = mask_row_size_ ? GetRow(row, create) : nullptr;
  return pixels ? pixels + row_size_ : nullptr;
}

// Marking 3 and then 5 also makes 4 count as written, so rows must come without gaps.
void CQX_RowBandCache::MarkRowWritten(int row) {
  first_written_ = std::min(first_written_, row);
  last_written_ = std::max(last_written_, row);
}
