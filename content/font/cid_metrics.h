#pragma once

#include <cstdint>
#include <optional>

#include "content/font/cmap/range_map.h"

class VUZE_Dictionary;

struct GlyphOrigin {
  bool operator==(const GlyphOrigin&) const = default;

  int x = 0;
  int y = 0;
};

// The glyph metrics of a CIDFont dictionary (ISO 32000-1, 9.7.4.3). Of two runs that hold a CID, the first counts.
class CidMetrics {
 public:
  void LoadHorizontal(const VUZE_Dictionary& cid_font);
  void LoadVertical(const VUZE_Dictionary& cid_font);

  bool HasWidthRuns() const { return !widths_.Segments().empty(); }
  float Width(uint16_t cid) const;
  // Where viewers read W apart (a list that holds words that are no objects): the width that `Width` does not give.
  std::optional<float> OtherWidth(uint16_t cid) const;
  bool HasOtherWidths() const { return has_other_widths_; }
  // Keeps the fraction of an advance, as one viewer advances by it.
  float VerticalAdvance(uint16_t cid) const;
  GlyphOrigin VerticalOrigin(uint16_t cid) const;

 private:
  struct Vertical {
    float advance;
    GlyphOrigin origin;
  };

  float default_width_ = 1000;
  int default_origin_y_ = 880;
  float default_vertical_advance_ = -1000;
  font::RangeMap<float> widths_;
  font::RangeMap<float> other_widths_;
  bool has_other_widths_ = false;
  font::RangeMap<Vertical> verticals_;
};
