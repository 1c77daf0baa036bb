#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/memory/heap_array.h"

// The components of a JPEG 2000 file (ISO/IEC 15444-1) as its codestream holds them, each at its own size, depth and
// sign, to be changed and coded again without loss. The file's header boxes are written again as they were, so that a
// reader takes the colours, palette and channels of the new data as it took them of the old, whatever they are. The
// samples are taken in strips of rows, each decoded, changed and coded as a tile of the new data before the next, so
// that an image of any size is held only a strip at a time.
class CJPX_Planes {
 public:
  struct Plane {
    uint32_t width = 0;
    uint32_t height = 0;
    // The distance of its samples on the image's grid, more than 1 where the component is subsampled.
    uint32_t step_x = 1;
    uint32_t step_y = 1;
    uint32_t bits = 0;
    bool is_signed = false;

    int32_t Least() const { return is_signed ? -(int32_t{1} << (bits - 1)) : 0; }
    int32_t Most() const {
      return is_signed ? (int32_t{1} << (bits - 1)) - 1 : static_cast<int32_t>((1ull << bits) - 1);
    }
  };

  // The rows of one plane that a strip holds: `rows` of its own rows from `first_row`, row after row, each of the
  // plane's width.
  struct StripRows {
    uint32_t first_row = 0;
    uint32_t rows = 0;
    std::span<int32_t> samples;
  };
  // Called once for each strip, from the top, with the rows of every plane, to change them.
  using StripChange = std::function<void(std::span<const StripRows> planes)>;

  struct PaletteColumn {
    uint32_t bits = 0;
    bool is_signed = false;

    int32_t Least() const { return is_signed ? -(int32_t{1} << (bits - 1)) : 0; }
    int32_t Most() const {
      return is_signed ? (int32_t{1} << (bits - 1)) - 1 : static_cast<int32_t>((1ull << bits) - 1);
    }
  };

  // From the headers alone; nothing for data that cannot be read. The file must outlive the planes.
  static std::unique_ptr<CJPX_Planes> Open(std::span<const uint8_t> file);
  ~CJPX_Planes();

  uint32_t Width() const;
  uint32_t Height() const;
  std::span<const Plane> Planes() const { return planes_; }
  // The components that channel definitions make opacity, premultiplied or not, and that no palette maps.
  std::vector<bool> OpacityComponents() const;
  // The entries of the palette, 0 without one.
  uint32_t PaletteEntries() const;

  // The columns of the palette, none without one.
  std::vector<PaletteColumn> PaletteColumns() const;
  // Entries that the codings which follow add after those of the palette, a value for each column; none, as the file
  // had them, for no entries. False, and the palette as it was, where the boxes cannot take them.
  bool SetAddedPaletteEntries(std::span<const std::vector<int32_t>> entries);

  // The most bytes that coding the file again holds at once, besides the file that it writes.
  uint64_t HeldBytes() const;
  // The file again, of its samples as `change` leaves them, strip by strip. Nothing where the data does not decode.
  std::optional<HeapBytes> Recode(const StripChange& change) const;
  // A file of the same boxes whose image is one row of these pixels, each a sample for every component.
  std::optional<HeapBytes> EncodeRow(std::span<const std::vector<int32_t>> pixels) const;

 private:
  struct State;
  explicit CJPX_Planes(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
  std::vector<Plane> planes_;
};
