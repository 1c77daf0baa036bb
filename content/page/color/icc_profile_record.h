#pragma once

#include <cstdint>
#include <span>

#include "content/page/color/icc_transform.h"
#include "core/platform/mutex.h"

// The transforms of one embedded ICC profile, shared by all spaces of a document whose profiles have equal bytes.
class VUZE_IccProfileRecord : public CQX_LockObject {
 public:
  VUZE_IccProfileRecord(std::span<const uint8_t> profile, size_t component_count);

  // Whether these are the two profiles that most files embed, told by size and description.
  static bool IsStockSRGB(std::span<const uint8_t> profile, size_t component_count);
  bool is_stock_srgb() const { return is_stock_srgb_; }
  bool is_stock_swop() const { return is_stock_swop_; }

  // Its rows come out blue, green, red. Empty for the stock sRGB profile and for an unusable one.
  const IccTransform& to_srgb() const { return to_srgb_; }

 private:
  bool is_stock_srgb_;
  bool is_stock_swop_;
  IccTransform to_srgb_;
};
