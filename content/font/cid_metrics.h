#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "content/font/cmap/range_map.h"

class VUZE_Dictionary;

struct GlyphOrigin {
  bool operator==(const GlyphOrigin&) const = default;

  int x = 0;
  int y = 0;
};

// In thousandths of the em, from the narrowest to the widest.
struct WidthSpan {
  float least = 0;
  float most = 0;
};

// The glyph metrics of a CIDFont dictionary (ISO 32000-1, 9.7.4.3). Of two vertical runs that hold a CID, the first
// counts; for widths, see `Width`.
class CidMetrics {
 public:
  // Of one CID or more. The last may come before the first, and then the run holds none.
  struct WidthRun {
    bool operator==(const WidthRun&) const = default;

    uint32_t first;
    uint32_t last;
    float width;
  };

  void LoadHorizontal(const VUZE_Dictionary& cid_font);
  void LoadVertical(const VUZE_Dictionary& cid_font);

  bool HasWidthRuns() const { return !widths_.empty(); }
  // As the reader of single precision takes it. Where runs of W overlap, the two viewers take the width of different
  // runs: both order the runs by their first CID, keeping the order given among those that share it; that reader
  // halves that list until it meets a run that holds the CID, and the other takes the last run that begins at or
  // before the CID, or DW where that run ends before it.
  float Width(uint16_t cid) const;
  // Where viewers read W apart (a list that holds words that are no objects, or runs that overlap): the widths that
  // the other viewer may give a CID for which it does not take `Width`. One of several where its order of many runs
  // that begin at one CID is its sort's own.
  std::optional<WidthSpan> OtherWidth(uint16_t cid) const;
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
  // Ordered by their first CID; the other viewer's where they read W apart, else none.
  std::vector<WidthRun> widths_;
  std::vector<WidthRun> other_widths_;
  bool has_other_widths_ = false;
  font::RangeMap<Vertical> verticals_;
};
