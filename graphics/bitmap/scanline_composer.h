#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "graphics/bitmap/pixel_format.h"

// Receives an image row by row, in any order, after one call of SetInfo.
class IQX_ScanlineComposer {
 public:
  virtual ~IQX_ScanlineComposer() = default;

  // `alpha_row` comes with formats that keep their alpha apart; null there means opaque. False when the row is lost.
  [[nodiscard]] virtual bool ComposeScanline(int line, const uint8_t* row, const uint8_t* alpha_row) = 0;
  [[nodiscard]] virtual bool SetInfo(int width, int height, QxPixelFormat format,
                                     std::span<const uint32_t> palette) = 0;
  // How many rows the receiver likes to get between pauses; 0 for no preference.
  virtual int GetCacheLineCount() const { return 0; }

 protected:
  static void CopyAlphaRow(uint8_t* dest, const uint8_t* alpha_row, size_t width) {
    if (alpha_row)
      std::memcpy(dest, alpha_row, width);
    else
      std::memset(dest, kOpaque, width);
  }
};
