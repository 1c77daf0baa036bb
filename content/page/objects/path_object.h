#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "content/page/objects/graphics_object.h"
#include "core/memory/count_ref.h"
#include "graphics/path/path.h"

// A matrix that objects share until one of them changes it; none stands for the identity. The paths that a page draws
// under one transformation thus hold it once.
class VUZE_SharedMatrix {
 public:
  VUZE_SharedMatrix() = default;
  VUZE_SharedMatrix& operator=(const CQX_AffineMatrix& matrix);

  const CQX_AffineMatrix& operator*() const;
  const CQX_AffineMatrix* operator->() const { return &**this; }
  operator const CQX_AffineMatrix&() const { return **this; }
  CQX_AffineMatrix& GetWritable() { return shared_.GetWritable(); }

 private:
  CQX_CountRef<CQX_AffineMatrix> shared_;
};

// A path that is filled, stroked or both.
class VUZE_PathObject final : public VUZE_GraphicsObject {
 public:
  static constexpr PageObjectType kType = PageObjectType::Path;

  VUZE_PathObject() : VUZE_GraphicsObject(kType) {}
  // An object whose block has room for the path's first `points`, which a page of many small paths would otherwise
  // hold in a block of their own. Throws std::bad_alloc when memory is short, as `new` does.
  static std::unique_ptr<VUZE_PathObject> CreateWithRoom(size_t points);
  // A clone with the marks whose path is `points`, in the clone's own block: a piece of a long path holds only its
  // own points. Throws std::bad_alloc when memory is short.
  std::unique_ptr<VUZE_PathObject> CloneWithPoints(std::span<const CQX_PathPoint> points) const;

  void Transform(const CQX_AffineMatrix& transform);
  // Includes the width of the stroke.
  void ComputeBBox();

  FillType fill_type = FillType::None;
  bool stroke = false;
  CQX_Path path;
  VUZE_SharedMatrix matrix;  // The path's space to the holder's.

 private:
  friend class VUZE_GraphicsObject;

  void CopyKindData(const VUZE_GraphicsObject& source, bool copy_marks);
};
