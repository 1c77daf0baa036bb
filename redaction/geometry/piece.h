#pragma once

#include <array>
#include <span>
#include <vector>

#include "core/geometry/precise_matrix.h"
#include "graphics/path/path.h"

namespace redaction {

// A line or a cubic Bezier curve, over the parameters 0 to 1. Cutting works in double precision: on a large sheet,
// neighbouring floats lie further apart than a cut may be off.
class CRedactPiece {
 public:
  CRedactPiece(PrecisePoint start, PrecisePoint end) : points_{start, start, end, end} {}
  explicit CRedactPiece(const std::array<PrecisePoint, 4>& points) : points_(points), is_curve_(true) {}

  bool is_curve() const { return is_curve_; }
  // A line has each end twice.
  const std::array<PrecisePoint, 4>& points() const { return points_; }
  PrecisePoint start() const { return points_.front(); }
  PrecisePoint end() const { return points_.back(); }

  PrecisePoint At(double t) const { return Blossom(t, t, t); }
  CRedactPiece Between(double from, double to) const;
  CRedactPiece Mapped(const PreciseMatrix& matrix) const;
  // With each point rounded to floats, as a path holds it.
  CRedactPiece Rounded() const;
  double Length() const;
  // Appends the corners of a polyline that follows the piece, without its start.
  void Flatten(std::vector<PrecisePoint>& polyline) const;
  // Appends the parameters, strictly between the ends, at which a coordinate passes through a value.
  void FindCrossings(double PrecisePoint::*coordinate, double value, std::vector<double>& parameters) const;

 private:
  PrecisePoint Blossom(double t1, double t2, double t3) const;

  std::array<PrecisePoint, 4> points_;
  bool is_curve_ = false;
};

// One subpath. Each piece begins where the one before it ends; a closed figure's last piece ends at `start`.
struct Figure {
  // Adds the line back to the start, where one is needed.
  void Close();
  void AppendTo(std::vector<CQX_PathPoint>& path) const;

  PrecisePoint start;
  std::vector<CRedactPiece> pieces = {};
  bool closed = false;
};

std::vector<Figure> ReadFigures(std::span<const CQX_PathPoint> path);

}  // namespace redaction
