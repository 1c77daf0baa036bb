#pragma once

#include "graphics/bitmap/pixel_format.h"
#include "graphics/composite/row_args.h"

// In place of a source format: one colour all over the row.
inline constexpr QxPixelFormat kSolidColorSource = QxFormatInvalid;

// All that decides which composite row is used.
struct RowRequest {
  QxPixelFormat dest_format = QxFormatInvalid;
  QxPixelFormat source_format = QxFormatInvalid;
  QxBlendMode blend = QxBlendMode::Normal;
  // Every row comes with clip coverage, or none does.
  bool clipped = false;
  // Has a meaning for RGB destinations only.
  bool rgb_byte_order = false;
};

// Null when there is no row for the pair of formats.
RowFunction ChooseCompositeRow(const RowRequest& request);
