#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "codec/jbig2/format.h"
#include "codec/jbig2/procedures/pattern_dict.h"
#include "codec/jbig2/procedures/symbol_dict.h"

// A segment's header (T.88, 7.2), its bytes in the stream, and what it was decoded to for later segments.
struct CJBig2_Segment {
  static constexpr uint32_t kUnknownLength = 0xFFFFFFFF;
  using Table = std::unique_ptr<CJBig2_HuffmanTable>;

  // Null unless the segment has been decoded to that.
  template <class T>
  const T* Result() const {
    return std::get_if<T>(&result);
  }

  bool IsIntermediateRegion() const {
    using enum jbig2::SegmentType;
    return type == IntermediateText || type == IntermediateHalftone || type == IntermediateGeneric ||
           type == IntermediateRefinement;
  }

  uint32_t number = 0;
  jbig2::SegmentType type = {};
  std::vector<uint32_t> referred_numbers;
  uint32_t page = 0;
  uint32_t data_length = 0;

  std::span<const uint8_t> header;
  // Shorter than the header says when the stream ends first.
  std::span<const uint8_t> data;
  size_t data_offset = 0;

  std::variant<std::monostate, CJBig2_Image, CJBig2_SymbolDict, CJBig2_PatternDict, Table> result;
};
