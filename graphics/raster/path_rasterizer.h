#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/memory/object.h"
#include "graphics/path/path.h"

// A filled path to clip by.
struct CQX_PathItem {
  uint32_t fill_mode;
  const CQX_Path& path;
  const CQX_AffineMatrix* matrix;
};

// The coverage of a clip region: the product of its paths and masks over a box, rendered band by band when a row is
// first asked for. Rows count from the top of the box. Null, nothing and false mean that memory failed.
class IQX_PathRasterizer : public CQX_Object {
 public:
  virtual ~IQX_PathRasterizer() = default;

  // The limit within which paths are rasterized.
  virtual void SetClipBox(const CQX_RectI& box) = 0;
  // Answers the pixels that the path may cover.
  virtual std::optional<CQX_RectI> AddPath(const CQX_PathItem& item) = 0;
  virtual void ClearPaths() = 0;

  // Valid until the rasterizer is changed. The rows of one band lie a mask's default pitch apart.
  virtual const uint8_t* GetMaskRow(int row, const CQX_RectI& box) = 0;
  virtual int GetBandHeight() const = 0;
  // Narrows the coverage to a box inside the old one.
  [[nodiscard]] virtual bool Rebase(const CQX_RectI& old_box, const CQX_RectI& new_box) = 0;

  // Coverage from elsewhere is written into the bands while there are none yet, and then marked.
  [[nodiscard]] virtual bool PrepareBands(const CQX_RectI& box) = 0;
  virtual uint8_t* GetBandRow(int row) = 0;
  virtual void MarkBandsFilled() = 0;
  virtual void ClearBands() = 0;
  // While the current bands are still being read, it is written into pending ones, which then replace them.
  [[nodiscard]] virtual bool PreparePendingBands(const CQX_RectI& box) = 0;
  virtual uint8_t* GetPendingBandRow(int row) = 0;
  virtual void CommitPendingBands() = 0;

  // Shares what has been rendered; neither copy's later changes reach the other.
  virtual std::shared_ptr<IQX_PathRasterizer> Clone() const = 0;
};

std::shared_ptr<IQX_PathRasterizer> QxCreatePathRasterizer();
