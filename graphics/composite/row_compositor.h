#pragma once

#include <cstdint>
#include <span>

#include "core/memory/heap_array.h"
#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/composite/paint_color.h"
#include "graphics/composite/row_choice.h"
#include "graphics/simd/vector_rows.h"

// The rows of one line, each from its first pixel. The alpha rows are those of formats that keep alpha apart; a
// source that lacks its alpha row is opaque.
struct LineBuffers {
  uint8_t* dest = nullptr;
  uint8_t* dest_alpha = nullptr;
  const uint8_t* source = nullptr;
  const uint8_t* source_alpha = nullptr;
  // The bit of a 1-bit source at which the line starts.
  int source_left = 0;
  const uint8_t* clip = nullptr;
};

// Composites lines of one width from one format onto another. Everything that lands pixels with clipping, alpha or
// blending, other than a path's spans, goes through it.
class CQX_RowCompositor {
 public:
  struct Source {
    // May be kSolidColorSource.
    QxPixelFormat format = QxFormatInvalid;
    std::span<const uint32_t> palette = {};
    // Of a mask or a solid source.
    uint32_t color = 0;
  };

  // Whether this processor composites wide rows with vector instructions. The bytes are the same either way.
  static bool UseVectorRows();

  // `clipped` promises a clip row with every line; the options' region is not used. False for a pair of formats or
  // a colour that cannot be composited, and when memory fails.
  [[nodiscard]] bool Init(QxPixelFormat dest_format, const Source& source, int width, bool clipped,
                          const CompositeOptions& options);
  void CompositeLine(const LineBuffers& line);

 private:
  bool PrepareSource(const Source& source, const AlphaFlag& alpha_flag);
  RowArgs ArgsFor(const LineBuffers& line) const;
  void ConvertSource(RowArgs& row);
  void Composite(RowArgs row);

  RowRequest request_;
  RowFunction row_function_ = nullptr;
  VectorRow vector_row_;
  // The arguments that are the same for every line.
  RowArgs constants_;
  ColorTranslator translator_;
  PreparedPalette palette_;
  // Holds the converted line; empty when the source needs no conversion.
  HeapBytes scratch_;
};
