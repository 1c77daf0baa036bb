#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "redaction/geometry/piece.h"

namespace redaction {

// An unbroken stretch of a stroke.
struct StrokeRun {
  Figure figure;
  // What a dash pattern has used up of its period where the run begins, along its subpath as written; 0 where it
  // begins the period as the subpath did.
  double distance = 0;
};

// The dashes of a stroke as readers lay them out, in the decimals written for them: an array of an odd number of
// lengths is given twice. None for a solid line. ISO 32000-1, 8.4.3.6.
struct DashPattern {
  double Period() const;

  std::vector<double> lengths;
  double phase = 0;
};

// A rectangle in double precision; an empty one has its edges the wrong way round.
struct PreciseBounds {
  void Add(PrecisePoint point);
  void Add(const PreciseBounds& other);

  double left = std::numeric_limits<double>::infinity();
  double right = -std::numeric_limits<double>::infinity();
  double bottom = std::numeric_limits<double>::infinity();
  double top = -std::numeric_limits<double>::infinity();
};

// Consecutive pieces of a figure, with what lies around their points.
struct PieceRun {
  // Recomputes the bounds after the pieces changed.
  void Measure();

  std::vector<CRedactPiece> pieces;
  // Around every point of the pieces, control points too.
  PreciseBounds hull;
  // What the pieces add to the path's bounding box, as a path of floats computes it.
  CQX_RectF box;
};

struct RunFigure {
  void Measure();

  PrecisePoint start;
  std::vector<PieceRun> runs = {};
  PreciseBounds hull = {};
};

// A filled path that is cut at one rectangle after another. It holds the closed figures that each cut leaves, rounded
// to floats as the path written after that cut would hold them, in runs of pieces, so that a cut passes over the runs
// that lie far from its rectangle. A path with a point that is no finite number has none.
class CRedactFill {
 public:
  static std::optional<CRedactFill> Read(std::span<const CQX_PathPoint> path);

  bool empty() const { return figures_.empty(); }
  // The number of pieces.
  size_t size() const { return size_; }
  // Whether every point lies in the rectangle of a frame.
  bool LiesInside(const CQX_AffineMatrix& to_frame, const CQX_RectF& box);
  // The path's bounding box, in its own space.
  CQX_RectF BoundingBox();
  std::vector<CQX_PathPoint> Points() const;
  // Pieces, runs and points visited so far.
  uint64_t work() const { return work_; }

 private:
  friend class CRedactClipper;

  std::vector<RunFigure> figures_;
  size_t size_ = 0;
  uint64_t work_ = 0;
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
  std::optional<std::vector<StrokeRun>> CutStrokeOutsideRect(std::span<const CQX_PathPoint> path,
                                                             const DashPattern& dashes = {}) const;

  // Leaves in the fill what ClipFillOutsideRect would give for it, when that gives anything; answers whether it does.
  // Only the runs near the rectangle, or near the line from its centre along which the winding is counted, are visited.
  bool ClipFillInRuns(CRedactFill& fill, bool even_odd) const;

 private:
  struct Part {
    CRedactPiece piece;
    bool inside;
  };

  bool PointInRect(PrecisePoint in_frame) const;
  void SplitPieceByRect(const CRedactPiece& piece, std::vector<Part>& parts) const;
  // Where a part begins along its figure as written.
  struct Along {
    double distance = 0;
    // The line of the figure that the part lies on, and how far along the figure that begins; none on a curve.
    const CRedactPiece* line = nullptr;
    double line_start = 0;
  };

  // Appends the parts of the figure and, where `measured`, where each begins along it.
  void SplitFigureByRect(const Figure& figure, bool measured, std::vector<Part>& parts,
                         std::vector<Along>& along) const;
  // Gives the run that begins at the part its distance, within a period, and moves its start back along its line inside
  // the rectangle to where that is none, or else to where its dash or gap began, where either lies there.
  void BeginInPhase(const DashPattern& dashes, std::span<const Part> parts, std::span<const Along> along, size_t index,
                    StrokeRun& run) const;
  // A figure without pieces gives one part, for its point.
  std::vector<Part> SplitPathByRect(const Figure& figure) const;

  Figure BridgeInsideParts(std::span<const Part> parts) const;
  void WalkBoundary(PrecisePoint to, Figure& figure) const;
  // Appends the walk from one point to another.
  void WalkBoundary(PrecisePoint start, PrecisePoint to, std::vector<CRedactPiece>& pieces) const;
  double PlaceOnBoundary(PrecisePoint point) const;
  double Inset() const;
  // The nearest point of the walk's rectangle, and its corners.
  PrecisePoint Inside(PrecisePoint point) const;
  PrecisePoint Corner(int index) const;
  int WindingAtCenter(const CRedactPiece& in_frame, int depth = 0) const;
  Figure Loop(bool counterclockwise) const;

  // The bounds in the frame of what lies in `hull`, grown by as much as rounding may have moved it.
  PreciseBounds InFrame(const PreciseBounds& hull) const;
  bool NearRect(const PreciseBounds& hull) const;
  // Whether anything in `hull` may count in WindingAtCenter.
  bool NearWindingRay(const PreciseBounds& hull) const;
  int WindingOfRun(const PieceRun& run, CRedactFill& fill) const;
  // Bridges a figure of which some runs have parts inside; runs without parts lie far outside. False when nothing of
  // the figure is left.
  bool BridgeRuns(RunFigure& figure, std::vector<std::vector<Part>>& parts, std::vector<bool>& touched) const;

  double left_, right_, bottom_, top_;
  PreciseMatrix to_frame_;
  // None for a path that its matrix flattens, which fills nothing.
  std::optional<PreciseMatrix> from_frame_;
};

}  // namespace redaction
