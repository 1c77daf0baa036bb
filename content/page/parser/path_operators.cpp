// The operators that construct, paint and clip to paths (ISO 32000-1, 8.5).

#include "content/page/objects/path_object.h"
#include "content/page/parser/content_interpreter.h"
#include "document/objects/objects.h"

// A move that follows a move replaces it, and other points are dropped while the path is empty, so
// what this builds starts with a move and never holds two in a row. `current_point_` is set even
// for a dropped point.
void VUZE_ContentInterpreter::AddPathPoint(PointF point, uint32_t flags) {
  current_point_ = point;
  if (flags == kPathMoveTo) {
    subpath_start_ = point;
    mutool_point_ = mutool_move_ = point;
    if (!points_.empty() && points_.back().IsMove())
      points_.pop_back();
  } else if (points_.empty()) {
    return;
  }
  session_.Spend(sizeof(CQX_PathPoint));
  points_.push_back({point.x, point.y, flags});
  if (building_mutool_path_)
    return;
  // poppler keeps one current point for paths and text, which only a move of the text's line sets again.
  states_.poppler_point = PrecisePoint{point.x, point.y};
  states_.position_at_poppler_point = states_.text_matrix.Transform(states_.text_position);
  states_.poppler_point_shown_from = false;
}

// `mutool_point_` is the point that mutool takes as last named, which can differ from
// `current_point_` after a rectangle. mutool then drops a line to that very point, and keeps the
// current y or x where the line shares that coordinate with it. After 10 10 m and a rectangle from
// (50, 50), 30 10 l thus goes to (30, 50) for mutool and to (30, 10) for poppler.
void VUZE_ContentInterpreter::LineTo() {
  const PointF to = PointOperand(0);
  const PointF named = std::exchange(mutool_point_, to);
  if (named == current_point_ || points_.empty())
    return AddPathPoint(to, kPathLineTo);
  const bool dropped = to == named;
  const PointF drawn = to.y == named.y   ? PointF{to.x, current_point_.y}
                       : to.x == named.x ? PointF{current_point_.x, to.y}
                                         : to;
  if (building_mutool_path_) {
    if (!dropped)
      AddPathPoint(drawn, kPathLineTo);
    return;
  }
  // The copy is made before the line is added to `points_`, and with `named`, since
  // `mutool_point_` already holds the new end point.
  if (dropped || drawn != to)
    StartMutoolPath(named);
  AddPathPoint(to, kPathLineTo);
}

void VUZE_ContentInterpreter::CurveTo() {
  const PointF first = PointOperand(4);
  const PointF named = mutool_point_;
  // mutool reads a first control point equal to the named one as the current point, so the
  // readings part only where those two differ. The copy is made without this curve, which a run on
  // the copy adds.
  if (first == named && named != current_point_ && !points_.empty()) {
    if (building_mutool_path_)
      return AddCurve(current_point_, PointOperand(2), PointOperand(0));
    StartMutoolPath(named);
  }
  AddCurve(first, PointOperand(2), PointOperand(0));
}

void VUZE_ContentInterpreter::AddCurve(PointF first_control, PointF second_control, PointF end) {
  for (const PointF point : {first_control, second_control, end})
    AddPathPoint(point, kPathBezierTo);
  mutool_point_ = end;
}

void VUZE_ContentInterpreter::AddRectangle(double left, double bottom, double right, double top) {
  const PointF first = PrecisePoint{left, bottom}.Rounded();
  const PointF opposite = PrecisePoint{right, top}.Rounded();
  // The move below overwrites mutool's two points, which a rectangle leaves as they were, so they
  // are put back at the end. A later h then takes mutool's named point to the move before the
  // rectangle.
  const PointF move = mutool_move_;
  AddPathPoint(first, kPathMoveTo);
  AddPathPoint({opposite.x, first.y}, kPathLineTo);
  AddPathPoint(opposite, kPathLineTo);
  AddPathPoint({first.x, opposite.y}, kPathLineTo);
  AddPathPoint(first, kPathLineTo | kPathClose);
  mutool_point_ = mutool_move_ = move;
}

void VUZE_ContentInterpreter::ClosePath() {
  if (points_.empty())
    return;
  mutool_point_ = mutool_move_;
  // A subpath already drawn back to its start needs only the flag. Otherwise a closing line is
  // added, also after a lone move, where it has no length.
  if (current_point_ == subpath_start_ && !points_.back().IsMove())
    points_.back().flags |= kPathClose;
  else
    AddPathPoint(subpath_start_, kPathLineTo | kPathClose);
}

void VUZE_ContentInterpreter::PaintPath(FillType fill_type, bool stroke) {
  using DrawnBy = VUZE_GraphicsObject::DrawnBy;
  // mutool draws the text that it gathered before a path that paints, under the same CTM.
  if (fill_type != FillType::None || stroke)
    FlushText();
  // Taken and reset at once, so that a pending clip applies to this path alone, even on the early
  // returns below.
  const FillType clip_rule = std::exchange(pending_clip_, FillType::None);
  std::optional<OtherPath> mutool = std::exchange(mutool_path_, std::nullopt);
  // Past poppler's stop mutool's reading alone counts.
  if (mutool && poppler_stopped_) {
    std::swap(points_, mutool->points);
    mutool.reset();
  }
  // A lone move-to thus leaves an empty path, which paints nothing and clips everything away.
  const auto without_lone_move = [](std::vector<CQX_PathPoint>& points) {
    if (!points.empty() && points.back().IsMove())
      points.pop_back();
  };
  if (mutool && clip_rule != FillType::None && points_.empty() && mutool->points.size() == 1 &&
      mutool->points.front().IsMove()) {
    states_.mutool_clips_everything = true;
    return;
  }
  // Noted before a trailing move is removed: 10 10 m with a clip pending leaves no points but
  // still has to clip, whereas no path at all leaves the clip as it is.
  const bool has_path = !points_.empty();
  if (mutool)
    without_lone_move(mutool->points);
  without_lone_move(points_);
  const bool widths_differ = stroke && states_.mutool_line_width;
  if ((mutool && mutool->points != points_) || widths_differ) {
    // Each viewer draws its own reading, which the other one does not; a clip of two readings is not kept.
    holder_.issues.disputed_operands |= clip_rule != FillType::None && mutool && mutool->points != points_;
    // Where only the widths differ, both objects get the same points. The swap and the stroke
    // state are undone afterwards, so that the clip and later operators go by poppler's reading.
    std::vector<CQX_PathPoint> mutool_points = mutool ? std::move(mutool->points) : points_;
    AppendPathObject(fill_type, stroke, DrawnBy::Poppler);
    std::swap(points_, mutool_points);
    const VUZE_StrokeStateRef poppler_stroke = states_.stroke_state;
    if (widths_differ)
      Update(states_.stroke_state, &CQX_StrokeState::line_width, *states_.mutool_line_width);
    AppendPathObject(fill_type, stroke, DrawnBy::Mutool);
    states_.stroke_state = poppler_stroke;
    std::swap(points_, mutool_points);
  } else if (!has_path) {
    return;
  } else {
    AppendPathObject(fill_type, stroke, DrawnBy::Both);
  }
  if (clip_rule != FillType::None && has_path)
    ClipToPath(clip_rule);
  points_.clear();
  mutool_point_ = mutool_move_ = PointF();
}

void VUZE_ContentInterpreter::AppendPathObject(FillType fill_type, bool stroke, VUZE_GraphicsObject::DrawnBy drawn_by) {
  using DrawnBy = VUZE_GraphicsObject::DrawnBy;
  if (points_.empty() || (fill_type == FillType::None && !stroke))
    return;
  // What only mutool would draw is dropped, and what both would draw is left to poppler.
  if (states_.mutool_clips_everything) {
    if (drawn_by == DrawnBy::Mutool)
      return;
    drawn_by = DrawnBy::Poppler;
  }
  auto object = VUZE_PathObject::CreateWithRoom(points_.size());
  SetGraphicStates(*object);
  object->color_state = states_.color_state;
  object->stroke_state = states_.stroke_state;
  object->fill_type = fill_type;
  object->stroke = stroke;
  object->drawn_by = drawn_by;
  if (!object->path.AppendPoints(points_))
    session_.Abort();
  if (const CQX_AffineMatrix matrix = Rounded(ToHolder()); matrix != *path_matrix_)
    path_matrix_ = matrix;
  object->matrix = path_matrix_;
  object->ComputeBBox();
  AppendObject(std::move(object), states_.stroke_state->dashes.size() * sizeof(float));
}

bool VUZE_ContentInterpreter::BuildsPath(CQX_ByteStringView keyword) {
  return keyword == "m" || keyword == "l" || keyword == "c" || keyword == "v" || keyword == "y" || keyword == "re" ||
         keyword == "h";
}

// Till then mutool has read the path as poppler has, up to the point that it last named.
void VUZE_ContentInterpreter::StartMutoolPath(std::optional<PointF> named) {
  // Only the first difference makes a copy; later ones must not overwrite the points that it has
  // gathered since.
  if (!mutool_path_)
    mutool_path_ = OtherPath{points_, subpath_start_, current_point_, named.value_or(mutool_point_), mutool_move_};
}

// Lends the copy's state to the members, so that the same handler extends mutool's path, then
// takes it back. `mutool_path_` must be set, and still be set when the handler returns, which
// rules out PaintPath, as that empties it.
void VUZE_ContentInterpreter::RunOnMutoolPath(Handler handler) {
  std::swap(points_, mutool_path_->points);
  std::swap(subpath_start_, mutool_path_->subpath_start);
  std::swap(current_point_, mutool_path_->current_point);
  std::swap(mutool_point_, mutool_path_->mutool_point);
  std::swap(mutool_move_, mutool_path_->mutool_move);
  building_mutool_path_ = true;
  (this->*handler)();
  building_mutool_path_ = false;
  std::swap(points_, mutool_path_->points);
  std::swap(subpath_start_, mutool_path_->subpath_start);
  std::swap(current_point_, mutool_path_->current_point);
  std::swap(mutool_point_, mutool_path_->mutool_point);
  std::swap(mutool_move_, mutool_path_->mutool_move);
}

VUZE_PathRef VUZE_ContentInterpreter::MakePath() {
  VUZE_PathRef path;
  CQX_Path& geometry = path.Emplace();
  if (!geometry.Reserve(static_cast<int>(points_.size())) || !geometry.AppendPoints(points_))
    session_.Abort();
  return path;
}

// Maps `points_` in place, so the path has to be painted before this and is gone afterwards.
// Without points it still adds an empty path.
void VUZE_ContentInterpreter::ClipToPath(FillType rule) {
  const PreciseMatrix matrix = ToHolder();
  for (CQX_PathPoint& point : points_) {
    const PointF mapped = Rounded(matrix.Transform({point.x, point.y}));
    point = {mapped.x, mapped.y, point.flags};
  }
  session_.Spend(2 * sizeof(VUZE_ClipPathData));
  states_.clip_path.AppendPath(MakePath(), rule);
  points_.clear();
}

// The form's matrix applies before the CTM around it, and patterns are then fixed to the product.
// The box is clipped by way of `points_`, which ClipToPath leaves empty for the form's own paths.
// A form without a BBox is not clipped and leaves `bbox_` as it was.
void VUZE_ContentInterpreter::EnterForm(const VUZE_Dictionary& form_dict) {
  states_.ctm = form_dict.GetDecimalMatrix("Matrix") * states_.ctm;
  states_.parent_matrix = states_.ctm;
  const VUZE_Array* bbox = form_dict.GetArray("BBox");
  if (!bbox)
    return;
  const CQX_RectF box = bbox->GetRectWithZeros();
  bbox_ = Rounded(states_.ctm).MapRect(box);
  AddRectangle(box.left, box.bottom, box.right, box.top);
  ClipToPath(FillType::Winding);
}
