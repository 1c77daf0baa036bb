#pragma once

#include <cstdint>
#include <span>

// Neighbouring pixels of a row and how much of each a shape covers.
struct CoverageSpan {
  int x;
  std::span<const uint8_t> covers;
};

// Takes the coverage of a shape, row by row from the top.
class ScanlineSink {
 public:
  // False ends the sweep.
  [[nodiscard]] virtual bool RenderScanline(int y, std::span<const CoverageSpan> spans) = 0;

 protected:
  ~ScanlineSink() = default;
};
