/*
 * Limits drawing to a box and, once a path or mask has cut it, to 8-bit coverage that a rasterizer
 * holds in bands. Copies share that rasterizer, and OwnRasterizer clones a shared one before its
 * coverage changes, so the other copies keep theirs. Intersections shrink the box, and an empty
 * result turns the region back into a plain rectangle. GetMask joins the bands into one bitmap,
 * which is kept until the coverage changes.
 */
#include "graphics/raster/clip_region.h"

#include <algorithm>
#include <cstring>

#include "graphics/out_of_memory.h"
#include "graphics/raster/owner_maps.h"

CQX_ClipRegion::CQX_ClipRegion(int width, int height) : device_box_(0, 0, width, height), box_(device_box_) {}

// The joined mask is not taken over; the copy builds its own on demand.
CQX_ClipRegion::CQX_ClipRegion(const CQX_ClipRegion& other)
    : CQX_Object(),
      device_box_(other.device_box_),
      box_(other.box_),
      is_mask_(other.is_mask_),
      rasterizer_(other.rasterizer_) {}

CQX_ClipRegion::~CQX_ClipRegion() {
  QxRemoveRasterizerOwner(rasterizer_.get(), this);
  QxRemoveClipOwner(this);
}

bool CQX_ClipRegion::OwnRasterizer() {
  mask_.Release();
  // Catches both no rasterizer (a count of 0) and one shared with copies (2 or more).
  if (rasterizer_.use_count() != 1) {
    auto own = rasterizer_ ? rasterizer_->Clone() : QxCreatePathRasterizer();
    if (!own)
      return false;
    QxRemoveRasterizerOwner(rasterizer_.get(), this);
    rasterizer_ = std::move(own);
    rasterizer_->SetClipBox(device_box_);
  }
  // Also when it is the same: a restored copy inherits the rasterizer of a region that is gone.
  QxRegisterRasterizerOwner(rasterizer_.get(), this);
  return true;
}

void CQX_ClipRegion::ResetToRect(const CQX_RectI& box) {
  box_ = box;
  is_mask_ = false;
  mask_.Release();
  QxRemoveRasterizerOwner(rasterizer_.get(), this);
  rasterizer_.reset();
}

bool CQX_ClipRegion::IntersectRect(const CQX_RectI& rect) {
  const CQX_RectI box = ClipRect(box_, &rect);
  // An empty box needs no coverage, so it takes the path below, which cannot fail.
  if (is_mask_ && !box.IsEmpty())
    return NarrowMask(box);
  ResetToRect(box);
  return true;
}

bool CQX_ClipRegion::NarrowMask(const CQX_RectI& box) {
  // An unchanged box costs nothing. Otherwise `box_` moves only after the rebase succeeds, so box
  // and coverage stay in step.
  if (box != box_ && !(OwnRasterizer() && rasterizer_->Rebase(box_, box)))
    return false;
  box_ = box;
  return true;
}

bool CQX_ClipRegion::IntersectPath(const CQX_PathItem& item) {
  const std::optional<CQX_RectI> bounds = OwnRasterizer() ? rasterizer_->AddPath(item) : std::nullopt;
  if (!bounds)
    return false;
  // Must precede IntersectRect, which would otherwise treat the region as a rectangle and drop the
  // rasterizer with the new path.
  is_mask_ = true;
  return IntersectRect(*bounds);
}

bool CQX_ClipRegion::IntersectMask(int left, int top, const CQX_DIBSource& mask) {
  if (mask.GetFormat() != QxFormat8bppMask)
    return false;
  const CQX_RectI box = ClipRect(CQX_RectI::FromSize(left, top, mask.GetWidth(), mask.GetHeight()), &box_);
  if (box.IsEmpty()) {
    ResetToRect(box);
    return true;
  }
  if (!OwnRasterizer() || !(is_mask_ ? MultiplyMask(box, left, top, mask) : StartMask(box, left, top, mask))) {
    // A rectangle region discards half-filled bands and keeps its old box. A mask region still has
    // its old coverage, as the product was not committed.
    if (!is_mask_)
      ResetToRect(box_);
    return false;
  }
  box_ = box;
  is_mask_ = true;
  return true;
}

bool CQX_ClipRegion::StartMask(const CQX_RectI& box, int left, int top, const CQX_DIBSource& mask) {
  if (!rasterizer_->PrepareBands(box))
    return false;
  for (int y = box.top; y < box.bottom; ++y) {
    const uint8_t* from = mask.GetPixel(box.left - left, y - top);
    uint8_t* to = rasterizer_->GetBandRow(y - box.top);
    if (!from || !to)
      return false;
    std::memcpy(to, from, box.Width());
  }
  rasterizer_->MarkBandsFilled();
  return true;
}

bool CQX_ClipRegion::MultiplyMask(const CQX_RectI& box, int left, int top, const CQX_DIBSource& mask) {
  if (!rasterizer_->PreparePendingBands(box))
    return false;
  for (int y = box.top; y < box.bottom; ++y) {
    const uint8_t* old = GetCoverage(box.left, y);
    const uint8_t* factors = mask.GetPixel(box.left - left, y - top);
    // The product goes to separate bands because GetCoverage still reads the old ones, placed by
    // the old `box_`. Two values of 128 give 64.
    uint8_t* product = rasterizer_->GetPendingBandRow(y - box.top);
    if (!old || !factors || !product)
      return false;
    std::transform(old, old + box.Width(), factors, product, [](uint8_t a, uint8_t b) { return Scale255(a, b); });
  }
  // The product already includes the paths' coverage, so they are dropped before it takes over.
  rasterizer_->ClearPaths();
  rasterizer_->CommitPendingBands();
  return true;
}

const uint8_t* CQX_ClipRegion::GetMaskRow(int y) const {
  return is_mask_ && y >= 0 && y < box_.Height() ? rasterizer_->GetMaskRow(y, box_) : nullptr;
}

const uint8_t* CQX_ClipRegion::GetCoverage(int x, int y) const {
  const uint8_t* row = GetMaskRow(y - box_.top);
  return row ? row + (x - box_.left) : nullptr;
}

CQX_CountRef<CQX_DIBitmap> CQX_ClipRegion::GetMask() const {
  if (mask_ || !is_mask_)
    return mask_;
  CQX_CountRef<CQX_DIBitmap> mask;
  CQX_DIBitmap* bitmap = UnlessOutOfMemory([&] { return &mask.Emplace(); });
  if (!bitmap || !bitmap->Create(box_.Width(), box_.Height(), QxFormat8bppMask))
    return {};
  const int band_height = rasterizer_->GetBandHeight();
  for (int y = 0; y < box_.Height(); y += band_height) {
    const uint8_t* band = GetMaskRow(y);
    if (!band)
      return {};
    // The last band may be short: 100 rows in bands of 64 are copied as 64 and 36. Each copy takes
    // whole rows at once, so bands must have the bitmap's pitch.
    const size_t rows = std::min(band_height, box_.Height() - y);
    std::memcpy(bitmap->GetWritableScanline(y), band, rows * bitmap->GetPitch());
  }
  return mask_ = mask;
}
