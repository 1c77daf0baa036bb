#pragma once

#include <optional>

#include "codec/scanline_decoder.h"
#include "content/page/color/color_space.h"
#include "content/page/image/dib_source.h"

// What the samples of an image are: first as its dictionary declares, then as its decoder delivers them.
struct SampleLayout {
  // Of the rows; only JPEG 2000 data has extra components, which follow the colour's and take a byte each.
  ScanlineFormat RowFormat() const { return {width, height, components + extra_components, bits}; }
  void SetDepth(int depth) { bits = value_bits = depth; }
  // Takes the device space with this many components. False when there is none.
  [[nodiscard]] bool UseDeviceSpace(int component_count);

  int width = 0;
  int height = 0;
  int components = 0;
  // What a sample takes in the row, and what its value has; they differ only for JPEG 2000 data.
  int bits = 0;
  int value_bits = 0;
  // The dictionary's "BitsPerComponent", where DCT rows always have 8.
  int declared_bits = 0;
  int extra_components = 0;
  // The first extra component is the opacity.
  bool has_alpha = false;
  bool is_stencil = false;
  // Null for a stencil, and until JPEG 2000 data tells it.
  ColorSpaceRef space;
};

// Nothing when the image has no size or no usable colour space.
std::optional<SampleLayout> LoadColorInfo(VUZE_Document& document, const VUZE_Stream& stream,
                                          const ImageLoadOptions& options);

// The full name; empty without a filter.
CQX_ByteStringView LastFilterName(const VUZE_Dictionary& dict);
