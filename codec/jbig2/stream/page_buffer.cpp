/*
 * Keeps the page bitmap that regions are composed on, either wrapped round the caller's rows or
 * allocated from the page information. Start sets the size, the default pixel and the blank flag;
 * Reach and EndStripe then enlarge a page of open height, and Take hands over the pixels, cut to
 * the height reached. Image and CanvasFor both clear the blank flag, so at most one region after a
 * Start can be decoded straight into the page.
 */
#include "codec/jbig2/stream/page_buffer.h"

#include <algorithm>
#include <utility>

namespace jbig2 {

void PageBuffer::UseCallersRows(const Jbig2Destination& destination) {
  image_ = CJBig2_Image(destination);
  is_callers_ = true;
  workspace_.AllowForPage(image_);
}

bool PageBuffer::Start(const CJBig2_PageInfo& info) {
  default_pixel_ = info.default_pixel;
  height_so_far_.reset();
  if (!is_callers_) {
    can_grow_ = info.height == CJBig2_PageInfo::kUnknownHeight;
    // The old page is released first, so that two pages are not held at once.
    image_ = {};
    std::optional<CJBig2_Image> image =
        CJBig2_Image::Create(info.width, can_grow_ ? info.max_stripe_size : info.height);
    if (!image)
      return false;
    image_ = std::move(*image);
    workspace_.AllowForPage(image_);
  }
  // A page of its own starts white.
  if (is_callers_ || default_pixel_)
    image_.Fill(default_pixel_);
  is_blank_ = true;
  return workspace_.Spend(image_.Rows().size() * 8);
}

CJBig2_Image* PageBuffer::CanvasFor(const CJBig2_RegionInfo& region, bool default_pixel, size_t pitch_unit) {
  using enum JBig2ComposeOp;
  const bool covers_page = region.x == 0 && region.y == 0 && std::cmp_equal(region.width, image_.width()) &&
                           std::cmp_equal(region.height, image_.height());
  // T.88, 7.4.1.5: what leaves the region's pixels as they are over this page's own.
  const bool keeps_region = region.op == Replace || (!default_pixel_ && (region.op == Or || region.op == Xor)) ||
                            (default_pixel_ && (region.op == And || region.op == Xnor));
  if (!is_blank_ || !covers_page || !keeps_region || !image_.HasData() || image_.stride() % pitch_unit != 0)
    return nullptr;
  is_blank_ = false;
  // Start left every pixel at the page's default, so a refill is needed only when the region wants
  // the other colour.
  if (default_pixel != default_pixel_)
    image_.Fill(default_pixel);
  return &image_;
}

bool PageBuffer::Reach(int64_t bottom) {
  if (!can_grow_)
    return true;
  if (!image_.Expand(bottom, default_pixel_))
    return false;
  workspace_.AllowForPage(image_);
  if (height_so_far_)
    height_so_far_ = std::max(*height_so_far_, bottom);
  return true;
}

bool PageBuffer::EndStripe(uint32_t last_row) {
  if (!can_grow_)
    return true;
  // Starting again from 0 lets the stripe's end replace a larger height noted earlier: with 120
  // noted and `last_row` 99, Reach(100) leaves 100.
  height_so_far_ = 0;
  return Reach(int64_t{last_row} + 1);
}

std::optional<Jbig2Page> PageBuffer::Take() {
  if (is_callers_ || !image_.HasData())
    return std::nullopt;
  // Without an ended stripe the whole image counts.
  const auto height = static_cast<int>(height_so_far_.value_or(image_.height()));
  return std::move(image_).TakePage(height);
}

}  // namespace jbig2
