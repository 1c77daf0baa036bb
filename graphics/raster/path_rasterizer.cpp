/*
 * Keeps the coverage of a clip region as horizontal bands of 8-bit masks and renders a band when
 * one of its rows is asked for. AddPath rasterizes a path, through the driver's cache if a driver
 * is found, and stores it; GetMaskRow then multiplies into the wanted band the stored paths that
 * it still lacks. Coverage from elsewhere is written through the band rows, after which the bands
 * must be marked as filled. A band's count is an index into the stored paths, so the two must be
 * kept in step.
 */
#include "graphics/raster/path_rasterizer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/out_of_memory.h"
#include "graphics/raster/agg_device_driver.h"
#include "graphics/raster/owner_maps.h"
#include "graphics/raster/path_cache.h"

namespace {

struct CQX_CoverageBand {
  // The bitmap holds coverage to multiply into; until then the band covers everything.
  bool filled = false;
  // How many of the paths are in the bitmap.
  size_t applied_count = 0;
  int width = 0;
  // Shared with clones, so once filled it is replaced and never changed.
  std::shared_ptr<CQX_DIBitmap> bitmap;
};

using BandList = std::vector<CQX_CoverageBand>;
using CQX_StoredPathItem = std::shared_ptr<CQX_RasterizedPath>;

// Gives at least one band and never drops any: bands already there keep their width and bitmap. A
// height that is an exact multiple of the band height gets one band to spare.
bool Prepare(BandList& bands, const CQX_RectI& box) {
  const size_t count = std::max(box.Height(), 0) / QxRasterBandHeight + 1;
  return UnlessOutOfMemory([&] {
    bands.resize(std::max(count, bands.size()), {false, 0, box.Width(), nullptr});
    return true;
  });
}

CQX_CoverageBand* BandOfRow(BandList& bands, int row) {
  const size_t index = row / QxRasterBandHeight;
  return row >= 0 && index < bands.size() ? &bands[index] : nullptr;
}

std::shared_ptr<CQX_DIBitmap> MakeBandBitmap(int width) {
  return UnlessOutOfMemory(
      [&] { return std::shared_ptr(CQX_DIBitmap::Make(width, QxRasterBandHeight, QxFormat8bppMask)); });
}

uint8_t* RowOf(BandList& bands, int row) {
  CQX_CoverageBand* band = BandOfRow(bands, row);
  if (band && !band->bitmap)
    band->bitmap = MakeBandBitmap(band->width);
  return band && band->bitmap ? band->bitmap->GetWritableScanline(row % QxRasterBandHeight) : nullptr;
}

class CQX_PathRasterizer final : public IQX_PathRasterizer {
 public:
  void SetClipBox(const CQX_RectI& box) override { clip_box_ = box; }
  std::optional<CQX_RectI> AddPath(const CQX_PathItem& item) override;
  // The bands keep their counts, so clearing goes together with dropping the bands or zeroing the
  // counts, as in Rebase.
  void ClearPaths() override { items_.clear(); }

  const uint8_t* GetMaskRow(int row, const CQX_RectI& box) override;
  int GetBandHeight() const override { return QxRasterBandHeight; }
  bool Rebase(const CQX_RectI& old_box, const CQX_RectI& new_box) override;

  bool PrepareBands(const CQX_RectI& box) override { return Prepare(bands_, box); }
  uint8_t* GetBandRow(int row) override { return RowOf(bands_, row); }
  void MarkBandsFilled() override {
    for (CQX_CoverageBand& band : bands_)
      band.filled = true;
  }
  void ClearBands() override { bands_.clear(); }

  bool PreparePendingBands(const CQX_RectI& box) override {
    // Prepare keeps the bands it finds, so any left from an unfinished attempt would bring their
    // old width and rows along.
    pending_bands_.clear();
    return Prepare(pending_bands_, box);
  }
  uint8_t* GetPendingBandRow(int row) override { return RowOf(pending_bands_, row); }
  void CommitPendingBands() override {
    bands_ = std::exchange(pending_bands_, {});
    MarkBandsFilled();
  }

  std::shared_ptr<IQX_PathRasterizer> Clone() const override {
    return UnlessOutOfMemory([&] { return std::make_shared<CQX_PathRasterizer>(*this); });
  }

 private:
  bool RenderBand(CQX_CoverageBand& band, int left, int top);
  std::shared_ptr<CQX_DIBitmap> RasterizeItemBand(size_t item, int left, int top, int width);

  BandList bands_;
  BandList pending_bands_;
  std::vector<CQX_StoredPathItem> items_;
  CQX_RectI clip_box_;
};

std::optional<CQX_RectI> CQX_PathRasterizer::AddPath(const CQX_PathItem& item) {
  // The key holds a copy of the path and the clip box of this moment, so a later SetClipBox leaves
  // paths already added as they are.
  CQX_PathCacheKey key{CQX_Path(), clip_box_, item.fill_mode, item.matrix ? *item.matrix : CQX_AffineMatrix()};
  if (!key.path.Copy(item.path))
    return std::nullopt;
  CQX_AggDeviceDriver* driver = QxFindRasterizerDriver(this);
  if (driver && items_.empty())
    driver->GetPathCache().Trim();
  return UnlessOutOfMemory([&] {
    items_.push_back(driver ? driver->GetPathCache().Rasterize(std::move(key))
                            : std::make_shared<CQX_RasterizedPath>(key));
    return std::optional(items_.back()->GetBounds());
  });
}

const uint8_t* CQX_PathRasterizer::GetMaskRow(int row, const CQX_RectI& box) {
  if (bands_.empty() && !PrepareBands(box))
    return nullptr;
  CQX_CoverageBand* band = BandOfRow(bands_, row);
  // Rendering starts at the band's first row, not at the one asked for: were bands 16 rows high,
  // row 37 would lie in the band that starts at box.top + 32.
  return band && RenderBand(*band, box.left, box.top + row - row % QxRasterBandHeight) ? GetBandRow(row) : nullptr;
}

std::shared_ptr<CQX_DIBitmap> CQX_PathRasterizer::RasterizeItemBand(size_t item, int left, int top, int width) {
  auto coverage = MakeBandBitmap(width);
  return coverage && UnlessOutOfMemory([&] { return items_[item]->CopyBand(*coverage, left, top); }) ? coverage
                                                                                                     : nullptr;
}

// The count goes up after a path is in, so a failure leaves a valid band and the next call resumes
// at the path that failed.
bool CQX_PathRasterizer::RenderBand(CQX_CoverageBand& band, int left, int top) {
  for (; band.applied_count < items_.size(); ++band.applied_count) {
    auto coverage = RasterizeItemBand(band.applied_count, left, top, band.width);
    if (!coverage)
      return false;
    // The product goes into the new bitmap, because clones may still read the old one. A band
    // marked as filled but without a bitmap covers everything, so it needs no product.
    if (band.filled && band.bitmap) {
      const std::span<uint8_t> product(coverage->GetBuffer(), size_t{coverage->GetPitch()} * QxRasterBandHeight);
      std::transform(product.begin(), product.end(), band.bitmap->GetBuffer(), product.begin(),
                     [](uint8_t a, uint8_t b) { return Scale255(a, b); });
    }
    band.bitmap = std::move(coverage);
    band.filled = true;
  }
  return true;
}

bool CQX_PathRasterizer::Rebase(const CQX_RectI& old_box, const CQX_RectI& new_box) {
  const int first_row = new_box.top - old_box.top;
  CQX_CoverageBand* first = BandOfRow(bands_, first_row);
  CQX_CoverageBand* last = BandOfRow(bands_, first_row + new_box.Height() - 1);
  // If the rows reach outside the bands or hold nothing rendered, the bands go; the paths stay and
  // are rendered for the new box when asked for.
  if (!first || !last || std::none_of(first, last + 1, [](const auto& band) { return band.filled; })) {
    ClearBands();
    return true;
  }
  // The new bands straddle the old ones, so those must agree on the paths that they hold.
  const size_t applied_count = first->applied_count;
  const bool alike =
      std::all_of(first, last + 1, [&](const auto& band) { return band.applied_count == applied_count; });
  if (!PreparePendingBands(new_box))
    return false;
  for (int y = 0; y < new_box.Height(); ++y) {
    // Bands that agree are copied as they stand, and paths they lack are added later. Otherwise
    // GetMaskRow first brings the old bands up to all the paths, which can then be dropped.
    const uint8_t* from = alike ? GetBandRow(first_row + y) : GetMaskRow(first_row + y, old_box);
    uint8_t* to = GetPendingBandRow(y);
    if (!from || !to)
      return false;
    // The new box must lie inside the old one, or this reads outside the row.
    std::memcpy(to, from + (new_box.left - old_box.left), new_box.Width());
  }
  CommitPendingBands();
  for (CQX_CoverageBand& band : bands_)
    band.applied_count = alike ? applied_count : 0;
  if (!alike)
    ClearPaths();
  return true;
}

}  // namespace

std::shared_ptr<IQX_PathRasterizer> QxCreatePathRasterizer() {
  return UnlessOutOfMemory([] { return std::make_shared<CQX_PathRasterizer>(); });
}
