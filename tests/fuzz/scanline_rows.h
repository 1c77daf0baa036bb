#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "codec/scanline_decoder.h"

// Reads the first rows twice, and aborts if the second pass differs.
inline void CheckScanlineRows(ICodec_ScanlineDecoder* decoder, int count = 24) {
  if (!decoder)
    return;
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < count; ++y) {
    const std::span<const uint8_t> row = decoder->GetScanline(y);
    rows.emplace_back(row.begin(), row.end());
  }
  for (int y = 0; y < count; ++y) {
    if (!std::ranges::equal(decoder->GetScanline(y), rows[y]))
      std::abort();
  }
}
