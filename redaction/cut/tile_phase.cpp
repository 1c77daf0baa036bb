#include "redaction/cut/tile_phase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "content/page/form_xobject.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/path_object.h"
#include "content/page/objects/text_object.h"
#include "content/page/pattern/pattern.h"
#include "document/document.h"
#include "document/objects/stream_reader.h"
#include "document/syntax/char_class.h"

namespace redaction {
namespace {

// Forms nested deeper than the cut follows are not looked into.
constexpr int kMaxDepth = 46;
// The first fill drawn under an area is clipped to the middle of the area, this share of its width and of its height
// each way: the clip's edges lie three eighths of the area inside its edges, so that what its smoothing paints beyond
// them is under the box, which paints over it, also on a thin area.
constexpr float kClipReach = 1.0f / 8;
// It fills this many steps of the pattern each way from the middle, in the pattern's space: mutool lays a cell out once
// at a fill that is wider or taller there than a step, tested by the box of the fill and not of its clip, and three
// steps across are more than one wherever the middle lies among the cells.
constexpr float kFillReachInSteps = 1.5f;
// Cells that fill with others at several scales each make as many more at each depth: beyond this many cells walked
// for a page, the fills in further ones are not followed, and their phases may move.
constexpr size_t kMaxCellsWalked = 4096;
// ISO 32000-1, table 165: annotations that viewers do not draw on the screen.
constexpr int kHiddenAnnotation = 2;
constexpr int kNoViewAnnotation = 32;

VUZE_Stream* TiledStream(const PaintColor& color) {
  const VUZE_Pattern* pattern = color.value.GetPattern();
  return pattern && pattern->type() == PatternType::Tiling ? ObjectCast<VUZE_Stream>(pattern->object()) : nullptr;
}

bool Paints(const VUZE_GraphicsObject& object, PaintTarget target) {
  if (const auto* path = object.As<VUZE_PathObject>())
    return target == PaintTarget::Fill ? path->fill_type != FillType::None : path->stroke;
  if (const auto* text = object.As<VUZE_TextObject>()) {
    if (!text->text_state)
      return false;
    const TextRenderMode mode = WithoutClipping(text->text_state->mode);
    return target == PaintTarget::Stroke ? ModeStrokes(mode)
                                         : mode == TextRenderMode::Fill || mode == TextRenderMode::FillStroke;
  }
  return false;
}

bool Invertible(const CQX_AffineMatrix& m) {
  const double determinant = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
  return std::isfinite(determinant) && determinant != 0 && std::isfinite(m.e) && std::isfinite(m.f);
}

// A fill with a tiling pattern: the pattern's stream, the space its matrix maps to and the pattern's space, each to
// the page's, and whether it fills more than a step of the pattern in either direction.
struct TiledFill {
  const VUZE_Stream* stream;
  CQX_AffineMatrix base;
  CQX_AffineMatrix to_page;
  bool beyond_a_step;
};

// A pattern with the scale and turn of its cells on the page.
using CellKey = std::tuple<const VUZE_Stream*, float, float, float, float>;

CellKey KeyOf(const VUZE_Stream* stream, const CQX_AffineMatrix& to_page) {
  return {stream, to_page.a, to_page.b, to_page.c, to_page.d};
}

// Every fill with a tiling pattern of the holder, its forms and the cells that they fill with, in the order in which
// they are drawn. mutool draws a cell once for each pattern and scale, so the fills of a cell's own content are walked
// once for each, at the first fill, which lays them out; `walked` holds those.
void ForEachTiledFill(const VUZE_ContentHolder& holder, const CQX_AffineMatrix& to_page, int depth,
                      std::set<CellKey>& walked, const std::function<void(const TiledFill&)>& visit) {
  if (depth > kMaxDepth)
    return;
  // ISO 32000-1, 8.7.3.1: a pattern maps to the default space of the content that names it; the objects of a form
  // already have its matrix applied.
  const CQX_AffineMatrix parent = holder.form_stream() ? holder.dict()->GetMatrix("Matrix") : CQX_AffineMatrix();
  const CQX_AffineMatrix base = parent * to_page;
  for (const VUZE_GraphicsObject& object : holder.objects()) {
    if (const auto* form = object.As<VUZE_FormObject>()) {
      if (form->form)
        ForEachTiledFill(*form->form, form->matrix * to_page, depth + 1, walked, visit);
      continue;
    }
    if (!object.color_state)
      continue;
    for (const PaintTarget target : {PaintTarget::Fill, PaintTarget::Stroke}) {
      VUZE_Stream* stream = TiledStream((*object.color_state)[target]);
      if (!stream || !Paints(object, target))
        continue;
      const VUZE_Dictionary& dict = *stream->GetDict();
      const CQX_AffineMatrix to_holder = dict.GetMatrix("Matrix") * parent;
      // Where no cell is laid out, or no place can be found again, nothing is kept.
      if (!Invertible(to_holder) || !Invertible(dict.GetMatrix("Matrix") * base))
        continue;
      const CQX_RectF in_pattern = to_holder.Inverse().MapRect(object.bbox);
      const bool beyond = in_pattern.Width() > std::fabs(dict.GetNumber("XStep")) ||
                          in_pattern.Height() > std::fabs(dict.GetNumber("YStep"));
      const CQX_AffineMatrix cell_to_page = dict.GetMatrix("Matrix") * base;
      visit({stream, base, cell_to_page, beyond});
      if (walked.size() >= kMaxCellsWalked || !walked.insert(KeyOf(stream, cell_to_page)).second || !holder.document())
        continue;
      // The cell's objects lie in the space that the pattern's matrix maps to.
      VUZE_FormXObject cell(*holder.document(), holder.page_resources(), *stream, holder.resources());
      cell.ParseAll();
      ForEachTiledFill(cell, base, depth + 1, walked, visit);
    }
  }
}

// Every fill with a tiling pattern that viewers draw on the page: its content's, then its annotations'.
void ForEachTiledFill(const VUZE_Page& page, const std::function<void(const TiledFill&)>& visit) {
  std::set<CellKey> walked;
  bool fills = false;
  ForEachTiledFill(page, {}, 0, walked, [&](const TiledFill& fill) {
    fills = true;
    visit(fill);
  });
  // Without a fill of the content's, the cut copies no pattern, and the appearances' fills lay out nothing of its.
  if (!fills || !page.document())
    return;
  for (const Appearance& appearance : Appearances(page)) {
    if (!appearance.drawn)
      continue;
    VUZE_FormXObject form(*page.document(), page.page_resources(), *appearance.stream);
    form.ParseAll();
    ForEachTiledFill(form, appearance.to_page, 1, walked, visit);
  }
}

// Whether the content of a stream, or of a form, cell or soft mask's group that its resources name, may show text.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", std::fabs(value) < 1e-9 ? 0.0 : value);
  return text;
}

std::string Figure(std::span<const PointF> points, const char* paint) {
  std::string out;
  for (size_t i = 0; i < points.size(); ++i)
    out += Number(points[i].x) + ' ' + Number(points[i].y) + (i ? " l " : " m ");
  return out + "h " + paint;
}

// A form, drawn in the base's space, that fills with the pattern more than a step of it, clipped to the middle of
// the area.
std::unique_ptr<VUZE_FormObject> MakeFirstFill(VUZE_Page& page, const VUZE_Stream& pattern,
                                               const CQX_AffineMatrix& base, const CRedactionArea& area) {
  const CQX_AffineMatrix area_to_base = area.matrix.Inverse() * base.Inverse();
  const CQX_RectF& box = area.box;
  const float cx = (box.left + box.right) / 2;
  const float cy = (box.bottom + box.top) / 2;
  const float rx = box.Width() * kClipReach;
  const float ry = box.Height() * kClipReach;
  const PointF clip[] = {area_to_base.Transform({cx - rx, cy - ry}), area_to_base.Transform({cx + rx, cy - ry}),
                         area_to_base.Transform({cx + rx, cy + ry}), area_to_base.Transform({cx - rx, cy + ry})};
  const VUZE_Dictionary& dict = *pattern.GetDict();
  const CQX_AffineMatrix cell_to_base = dict.GetMatrix("Matrix");
  const PointF middle = cell_to_base.Inverse().Transform(area_to_base.Transform({cx, cy}));
  const float sx = std::fabs(dict.GetNumber("XStep")) * kFillReachInSteps;
  const float sy = std::fabs(dict.GetNumber("YStep")) * kFillReachInSteps;
  const PointF fill[] = {
      cell_to_base.Transform({middle.x - sx, middle.y - sy}), cell_to_base.Transform({middle.x + sx, middle.y - sy}),
      cell_to_base.Transform({middle.x + sx, middle.y + sy}), cell_to_base.Transform({middle.x - sx, middle.y + sy})};
  const bool uncoloured = dict.GetInteger("PaintType") == 2;
  const std::string content = "q " + Figure(clip, "W n ") +
                              (uncoloured ? "/C0 cs 0 /P0 scn " : "/Pattern cs /P0 scn ") + Figure(fill, "f") + " Q\n";

  VUZE_Document& document = *page.document();
  VUZE_Stream& stream = *document.GetStore().Adopt(std::make_unique<VUZE_Stream>());
  VUZE_Dictionary& form = *stream.GetDict();
  form.SetAtName("Type", "XObject");
  form.SetAtName("Subtype", "Form");
  CQX_RectF bounds = CQX_RectF::FromCorners(clip[0].x, clip[0].y, clip[0].x, clip[0].y);
  for (const PointF& corner : clip)
    bounds.Union(CQX_RectF::FromCorners(corner.x, corner.y, corner.x, corner.y));
  bounds.Inflate(1, 1);
  form.SetAtRect("BBox", bounds);
  VUZE_Dictionary& resources = *form.SetAt("Resources", PDF_NewDictionary());
  resources.SetAt("Pattern", PDF_NewDictionary())->SetAtReference("P0", document.GetStore(), pattern.GetObjNum());
  if (uncoloured) {
    VUZE_Array& space = *resources.SetAt("ColorSpace", PDF_NewDictionary())->SetAt("C0", PDF_NewArray());
    space.AddName("Pattern");
    space.AddName("DeviceGray");
  }
  if (!stream.SetData(std::span(reinterpret_cast<const uint8_t*>(content.data()), content.size())))
    return nullptr;
  auto object = std::make_unique<VUZE_FormObject>();
  object->CreateMissingStates();
  object->matrix = base;
  object->form = std::make_unique<VUZE_FormXObject>(document, page.page_resources(), stream);
  object->bbox = base.MapRect(bounds);
  return object;
}

}  // namespace

std::vector<Appearance> Appearances(const VUZE_Page& page) {
  std::vector<Appearance> found;
  const VUZE_Array* annotations = page.dict() ? page.dict()->GetArray("Annots") : nullptr;
  for (size_t i = 0; annotations && i < annotations->size(); ++i) {
    const VUZE_Dictionary* annotation = annotations->GetDictAt(i);
    VUZE_Dictionary* kinds = annotation ? annotation->GetDict("AP") : nullptr;
    if (!kinds)
      continue;
    CQX_RectF rect = annotation->GetRect("Rect");
    rect.Normalize();
    const bool hidden = (annotation->GetInteger("F") & (kHiddenAnnotation | kNoViewAnnotation)) != 0;
    const CQX_ByteString state = annotation->GetString("AS");
    const auto add = [&](VUZE_Dictionary& names, const CQX_ByteString& key, bool normal) {
      VUZE_Stream* stream = names.GetStream(key);
      if (!stream)
        return;
      const VUZE_Dictionary& dict = *stream->GetDict();
      CQX_RectF box = dict.GetMatrix("Matrix").MapRect(dict.GetRect("BBox"));
      box.Normalize();
      // A box of no area is drawn at no size; its objects are judged where they lie.
      CQX_AffineMatrix fit;
      if (box.Width() > 0 && box.Height() > 0) {
        const float sx = rect.Width() / box.Width();
        const float sy = rect.Height() / box.Height();
        fit = CQX_AffineMatrix(sx, 0, 0, sy, rect.left - box.left * sx, rect.bottom - box.bottom * sy);
      }
      found.push_back({&names, key, stream, fit, normal && !hidden});
    };
    for (const auto [kind, value] : *kinds) {
      const bool normal = kind == "N";
      if (ObjectCast<VUZE_Stream>(value->GetDirect())) {
        add(*kinds, kind, normal);
        continue;
      }
      auto* states = ObjectCast<VUZE_Dictionary>(value->GetDirect());
      if (!states)
        continue;
      for (const auto [name, unused] : *states)
        add(*states, name, normal && name == state);
    }
  }
  return found;
}

TilePhases TilePhases::Of(const VUZE_Page& page) {
  TilePhases phases;
  ForEachTiledFill(page, [&](const TiledFill& fill) {
    if (fill.beyond_a_step)
      phases.firsts_.try_emplace({fill.stream, fill.to_page.a, fill.to_page.b, fill.to_page.c, fill.to_page.d},
                                 First{fill.base, fill.to_page});
  });
  return phases;
}

std::optional<CQX_AffineMatrix> TilePhases::FirstBase(const VUZE_Stream* pattern,
                                                      const CQX_AffineMatrix& to_page) const {
  const auto first = firsts_.find({pattern, to_page.a, to_page.b, to_page.c, to_page.d});
  return first == firsts_.end() ? std::nullopt : std::optional(first->second.base);
}

bool TilePhases::Keep(VUZE_Page& page, std::span<const CRedactionArea> areas,
                      const std::map<const VUZE_Stream*, const VUZE_Stream*>& copied_from) const {
  if (firsts_.empty() || areas.empty())
    return true;
  std::map<Key, const First*> kept;
  std::set<Key> seen;
  ForEachTiledFill(page, [&](const TiledFill& fill) {
    const Key key{fill.stream, fill.to_page.a, fill.to_page.b, fill.to_page.c, fill.to_page.d};
    if (!fill.beyond_a_step || !seen.insert(key).second)
      return;
    const VUZE_Stream* origin = fill.stream;
    for (auto found = copied_from.find(origin); found != copied_from.end(); found = copied_from.find(origin))
      origin = found->second;
    const auto first = firsts_.find({origin, fill.to_page.a, fill.to_page.b, fill.to_page.c, fill.to_page.d});
    if (first != firsts_.end() && !(first->second.to_page == fill.to_page))
      kept.emplace(key, &first->second);
  });
  // The largest area, so that the clip in its middle holds pixels.
  const CRedactionArea& widest = *std::ranges::max_element(
      areas, {}, [](const CRedactionArea& area) { return area.page_bounds.Width() * area.page_bounds.Height(); });
  for (const auto& [key, first] : kept) {
    // A stream that the document does not hold yet can be named by no reference.
    if (std::get<0>(key)->GetObjNum() == 0)
      continue;
    std::unique_ptr<VUZE_FormObject> fill = MakeFirstFill(page, *std::get<0>(key), first->base, widest);
    if (!fill)
      return false;
    page.InsertAfter(nullptr, std::move(fill));
  }
  return true;
}

}  // namespace redaction
