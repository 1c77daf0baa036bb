#pragma once

#include <cstdint>
#include <optional>

#include "codec/jbig2/procedures/workspace.h"
#include "codec/jbig2/stream/segment_fields.h"

// What counts of a page information segment (T.88, 7.4.8).
struct CJBig2_PageInfo {
  static constexpr uint32_t kUnknownHeight = 0xFFFFFFFF;

  uint32_t width = 0;
  uint32_t height = 0;
  bool default_pixel = false;
  bool is_striped = false;
  uint32_t max_stripe_size = 0;
};

namespace jbig2 {

// The page that regions are drawn on: the caller's rows, whatever size the stream states, or else an image of its
// own, which grows when the stream leaves the height open.
class PageBuffer {
 public:
  explicit PageBuffer(Workspace& workspace) : workspace_(workspace) {}

  void UseCallersRows(const Jbig2Destination& destination);
  [[nodiscard]] bool Start(const CJBig2_PageInfo& info);
  // Makes room for a region that ends above row `bottom`.
  [[nodiscard]] bool Reach(int64_t bottom);
  [[nodiscard]] bool EndStripe(uint32_t last_row);

  // For drawing on or reading from; the page then no longer counts as blank.
  CJBig2_Image& Image() {
    is_blank_ = false;
    return image_;
  }
  bool HasPixels() const { return image_.HasData(); }
  // The page itself, filled with `default_pixel`, for a region that could be drawn on it directly: one that covers
  // it exactly and, composed with `op` on a page that nothing has been drawn on yet, would leave it as the region is.
  // Null for any other region, and when the rows do not lie a multiple of `pitch_unit` bytes apart.
  CJBig2_Image* CanvasFor(const CJBig2_RegionInfo& region, bool default_pixel, size_t pitch_unit = 1);
  // Nothing when there are no pixels of its own.
  std::optional<Jbig2Page> Take();

 private:
  Workspace& workspace_;
  CJBig2_Image image_;
  bool is_callers_ = false;
  bool can_grow_ = false;
  bool default_pixel_ = false;
  bool is_blank_ = false;
  // Of a page that can grow, once a stripe has ended.
  std::optional<int64_t> height_so_far_;
};

}  // namespace jbig2
