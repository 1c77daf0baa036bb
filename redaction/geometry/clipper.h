#pragma once

#include <optional>
#include <span>
#include <vector>

#include "redaction/geometry/piece.h"

namespace redaction {

// An unbroken stretch of a stroke.
struct StrokeRun {
  Figure figure;
  // How far into its subpath the run begins: what a dash pattern has used up by then.
  double distance = 0;
};

// Takes a rectangle out of paths. The rectangle is upright in a frame of its own; paths stay in their own space, and
// every point that is kept keeps its exact value. Both cuts answer nothing for a path that they would not change.
class CRedactClipper {
 public:
  CRedactClipper(const CQX_RectF& rect, const CQX_AffineMatrix& path_to_frame);

  // An outline that fills what the path fills outside the rectangle, and nothing inside. It is one outline, and not
  // one for each side of the rectangle, because viewers would show the seams between those.
  std::optional<std::vector<Figure>> ClipFillOutsideRect(std::span<const CQX_PathPoint> path, bool even_odd) const;

  // The stretches of the path's line that lie outside the rectangle. A solid line keeps its join where a closed figure
  // starts; a dashed one is parted there, as its pattern begins anew.
  std::optional<std::vector<StrokeRun>> CutStrokeOutsideRect(std::span<const CQX_PathPoint> path, bool dashed) const;

 private:
  struct Part {
    CRedactPiece piece;
    bool inside;
  };

  bool PointInRect(PrecisePoint in_frame) const;
  void SplitPieceByRect(const CRedactPiece& piece, std::vector<Part>& parts) const;
  // A figure without pieces gives one part, for its point.
  std::vector<Part> SplitPathByRect(const Figure& figure) const;

  Figure BridgeInsideParts(std::span<const Part> parts) const;
  void WalkBoundary(PrecisePoint to, Figure& figure) const;
  double PlaceOnBoundary(PrecisePoint point) const;
  double Inset() const;
  // The nearest point of the walk's rectangle, and its corners.
  PrecisePoint Inside(PrecisePoint point) const;
  PrecisePoint Corner(int index) const;
  int WindingAtCenter(const CRedactPiece& in_frame, int depth = 0) const;
  Figure Loop(bool counterclockwise) const;

  double left_, right_, bottom_, top_;
  PreciseMatrix to_frame_;
  // None for a path that its matrix flattens, which fills nothing.
  std::optional<PreciseMatrix> from_frame_;
};

}  // namespace redaction
