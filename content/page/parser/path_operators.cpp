// The operators that construct, paint and clip to paths (ISO 32000-1, 8.5).

#include "content/page/objects/path_object.h"
#include "content/page/parser/content_interpreter.h"
#include "document/objects/objects.h"

void VUZE_ContentInterpreter::AddPathPoint(PointF point, uint32_t flags) {
  current_point_ = point;
  if (flags == kPathMoveTo) {
    subpath_start_ = point;
    if (!points_.empty() && points_.back().IsMove())
      points_.pop_back();
  } else if (points_.empty()) {
    return;
  }
  session_.Spend(sizeof(CQX_PathPoint));
  points_.push_back({point.x, point.y, flags});
  // poppler keeps one current point for paths and text, which only a move of the text's line sets again.
  states_.poppler_point = PrecisePoint{point.x, point.y};
  states_.position_at_poppler_point = states_.text_matrix.Transform(states_.text_position);
  states_.poppler_point_shown_from = false;
}

void VUZE_ContentInterpreter::AddCurve(PointF first_control, PointF second_control, PointF end) {
  for (const PointF point : {first_control, second_control, end})
    AddPathPoint(point, kPathBezierTo);
}

void VUZE_ContentInterpreter::AddRectangle(double left, double bottom, double right, double top) {
  const PointF first = PrecisePoint{left, bottom}.Rounded();
  const PointF opposite = PrecisePoint{right, top}.Rounded();
  AddPathPoint(first, kPathMoveTo);
  AddPathPoint({opposite.x, first.y}, kPathLineTo);
  AddPathPoint(opposite, kPathLineTo);
  AddPathPoint({first.x, opposite.y}, kPathLineTo);
  AddPathPoint(first, kPathLineTo | kPathClose);
}

void VUZE_ContentInterpreter::ClosePath() {
  if (points_.empty())
    return;
  if (current_point_ == subpath_start_ && !points_.back().IsMove())
    points_.back().flags |= kPathClose;
  else
    AddPathPoint(subpath_start_, kPathLineTo | kPathClose);
}

void VUZE_ContentInterpreter::PaintPath(FillType fill_type, bool stroke) {
  const FillType clip_rule = std::exchange(pending_clip_, FillType::None);
  if (points_.empty())
    return;
  // A lone move-to thus leaves an empty path, which paints nothing and clips everything away.
  if (points_.back().IsMove())
    points_.pop_back();
  if (!points_.empty() && (fill_type != FillType::None || stroke)) {
    auto object = VUZE_PathObject::CreateWithRoom(points_.size());
    SetGraphicStates(*object);
    object->color_state = states_.color_state;
    object->stroke_state = states_.stroke_state;
    object->fill_type = fill_type;
    object->stroke = stroke;
    if (!object->path.AppendPoints(points_))
      session_.Abort();
    if (const CQX_AffineMatrix matrix = Rounded(ToHolder()); matrix != *path_matrix_)
      path_matrix_ = matrix;
    object->matrix = path_matrix_;
    object->ComputeBBox();
    AppendObject(std::move(object), states_.stroke_state->dashes.size() * sizeof(float));
  }
  if (clip_rule != FillType::None)
    ClipToPath(clip_rule);
  points_.clear();
}

VUZE_PathRef VUZE_ContentInterpreter::MakePath() {
  VUZE_PathRef path;
  CQX_Path& geometry = path.Emplace();
  if (!geometry.Reserve(static_cast<int>(points_.size())) || !geometry.AppendPoints(points_))
    session_.Abort();
  return path;
}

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
