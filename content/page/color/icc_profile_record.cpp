/*
 * Builds the sRGB transform for one ICC profile, unless it is the stock sRGB profile, whose values
 * need none. The stock CMYK profile is flagged too, but a transform is still requested for it.
 */
#include "content/page/color/icc_profile_record.h"

namespace {

struct StockProfile {
  bool Matches(std::span<const uint8_t> profile, size_t component_count) const {
    // The size is compared before the description is read, which keeps the offset inside the data.
    return component_count == components && profile.size() == size &&
           CQX_ByteStringView(profile.subspan(description_offset)).starts_with(description);
  }

  size_t components;
  size_t size;
  size_t description_offset;
  std::string_view description;
};

constexpr StockProfile kSrgb = {3, 3144, 400, "sRGB IEC61966-2.1"};
constexpr StockProfile kSwop = {4, 557168, 264, "U.S. Web Coated (SWOP) v2"};

}  // namespace

VUZE_IccProfileRecord::VUZE_IccProfileRecord(std::span<const uint8_t> profile, size_t component_count)
    : is_stock_srgb_(IsStockSRGB(profile, component_count)), is_stock_swop_(kSwop.Matches(profile, component_count)) {
  if (!is_stock_srgb_)
    to_srgb_ = IccTransform::CreateTransformToSRGB(profile, component_count);
}

bool VUZE_IccProfileRecord::IsStockSRGB(std::span<const uint8_t> profile, size_t component_count) {
  return kSrgb.Matches(profile, component_count);
}
