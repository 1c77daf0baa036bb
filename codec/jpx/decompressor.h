#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "codec/jpx/box_reader.h"
#include "codec/jpx/library_handles.h"
#include "core/memory/heap_array.h"

namespace jpx {

// One direction of the reference grid (ISO/IEC 15444-1, B.2 and B.3).
struct GridAxis {
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t tile_start = 0;
  uint32_t tile_size = 0;
  // The distance between the samples of the finest and of the coarsest component.
  uint32_t finest_step = UINT32_MAX;
  uint32_t coarsest_step = 0;
};

// Turns a JPEG 2000 file into rows of samples. All components come at the size of the finest one. OpenJPEG delivers
// only whole areas, so a band of rows is decoded at a time and kept until a row outside it is asked for, and freed
// after the last row.
class Decompressor {
 public:
  // One run of samples for each component.
  using Row = std::span<const std::span<const int32_t>>;
  using RowCallback = std::function<void(uint32_t y, Row samples)>;

  // The data must outlive the decompressor.
  [[nodiscard]] JpxStatus Open(std::span<const uint8_t> file);
  // Takes a power of two, before any row is read, and answers the factor that the codestream's levels allow.
  uint32_t SetDownScale(uint32_t factor);

  const FileHeader& Header() const { return header_; }
  std::span<const SampleType> Components() const { return components_; }
  // Guessed from the components where the file names none.
  JpxColorSpace ColorSpace() const;
  uint32_t Width() const { return Length(x_); }
  uint32_t Height() const { return Length(y_); }
  uint32_t TileHeight() const;
  bool IsTiled() const;
  // The fewest levels of the wavelet in any component, and whether the first three are transformed together.
  uint32_t Levels() const { return levels_; }
  bool HasComponentTransform() const { return has_component_transform_; }
  // The reference grid, and the distance of each component's samples on it.
  const GridAxis& Columns() const { return x_; }
  const GridAxis& Rows() const { return y_; }
  struct ComponentStep {
    uint32_t x = 1;
    uint32_t y = 1;
  };
  std::span<const ComponentStep> Steps() const { return steps_; }

  // The most bytes that decoding holds at once besides the rows that it delivers, once the scale is set.
  uint64_t HeldBytes() const;

  // The region must lie in the image.
  [[nodiscard]] JpxStatus DecompressRegion(const JpxRegion& region, const RowCallback& deliver);
  // The rows of the grid from `top` to before `bottom` at full size, each component at its own size; null on failure.
  ImagePtr DecompressGridRows(uint32_t top, uint32_t bottom) const;

 private:
  [[nodiscard]] JpxStatus ReadSizeMarker();
  [[nodiscard]] JpxStatus ReadCodingStyle();
  [[nodiscard]] JpxStatus DecodeBand(uint32_t top);
  uint64_t RowSamples() const;
  uint64_t RowAfter(uint32_t top, uint64_t samples) const;
  uint64_t TileEdge(uint64_t row) const;
  bool IsWindow(uint32_t top) const;
  uint64_t BandEnd(uint32_t top) const;
  uint32_t BandRows(uint32_t top) const;
  uint64_t BandBytes(uint32_t top) const;
  std::span<const int32_t> ComponentRow(uint32_t component, uint32_t y);

  // The distance of delivered pixels on the grid, the index of the first one, and their number.
  uint64_t Step(const GridAxis& axis) const { return uint64_t{axis.finest_step} << reduction_; }
  uint64_t Origin(const GridAxis& axis) const;
  uint32_t Length(const GridAxis& axis) const;

  FileHeader header_;
  GridAxis x_;
  GridAxis y_;
  std::vector<SampleType> components_;
  std::vector<ComponentStep> steps_;
  bool has_subsampled_chroma_ = false;
  bool has_component_transform_ = false;
  uint32_t levels_ = 0;
  uint32_t reduction_ = 0;

  ImagePtr band_;
  uint32_t band_top_ = 0;
  uint32_t band_bottom_ = 0;
  // A row for each component, when any is subsampled across.
  HeapArray<int32_t> widened_rows_;
};

}  // namespace jpx
