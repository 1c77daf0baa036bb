#include "redaction/cut/page_cut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <span>

#include "content/page/generator/content_generator.h"
#include "content/page/generator/resource_naming.h"
#include "content/page/generator/text_writer.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/shading_object.h"
#include "content/page/pattern/pattern.h"
#include "document/document.h"
#include "redaction/area_index.h"
#include "redaction/cut/box.h"
#include "redaction/cut/cell_layout.h"
#include "redaction/cut/path_cut.h"
#include "redaction/cut/pattern_cut.h"
#include "redaction/cut/text_cut.h"
#include "redaction/cut/tile_phase.h"
#include "redaction/geometry/finite.h"

namespace redaction {
namespace {

constexpr int kMaxFormDepth = 45;
// The bit of a number that makes each of a Reading's five choices, so that the numbers below kReadings enumerate the
// ways that viewers may lay out a pattern in a cell.
enum ReadingChoice : unsigned {
  kInForm = 1u << 0,
  kAsFirstFill = 1u << 1,
  kOtherMatrix = 1u << 2,
  kFromFirstCopy = 1u << 3,
  kInPageSpace = 1u << 4,
};
constexpr unsigned kReadings = kInPageSpace << 1;

constexpr Reading ReadingOf(unsigned choices) {
  return {.in_form = (choices & kInForm) != 0,
          .as_first_fill = (choices & kAsFirstFill) != 0,
          .other_matrix = (choices & kOtherMatrix) != 0,
          .from_first_copy = (choices & kFromFirstCopy) != 0,
          .in_page_space = (choices & kInPageSpace) != 0};
}
// How much cutting a page may take beyond its size, in tests of a glyph's centre against an area: the glyphs and
// stroked path points of each object times the areas that it meets, the areas near it that it does not meet, and what
// the cut of a fill visits. About a minute, as measured: a glyph test takes 8 ns, a point of a stroke 240 ns for each
// area. Content made to meet thousands of areas with as many glyphs or points would take hours; it is refused instead.
constexpr uint64_t kMaxCutWork = uint64_t{1} << 33;
constexpr uint64_t kPathPointWork = 32;
constexpr uint64_t kImageTrialRows = 4096;
// Beyond this, in points, a reach covers any page.
constexpr float kFarEnough = 1e12f;

// The first few areas that an object meets cost nothing, so that the work that counts grows faster than the page.
constexpr size_t kAreasWithoutCharge = 8;

constexpr uint64_t Beyond(size_t count, size_t free) {
  return count > free ? count - free : 0;
}

// The work spent on a page so far, in units of a glyph tested against an area.
struct CutWork {
  uint64_t spent = 0;
};

// What the cutters of one page and of all its forms share.
struct PageCut {
  const MarkedPage& marked;
  const AreaIndex& areas;
  CutWork& work;
  const PaintOptions& options;
  ResourceUse& resources;
  CutLog& log;
  PatternWork& patterns;
  // The forms that the cut gave a stream of their own.
  std::set<const VUZE_FormXObject*>& written;
};

constexpr const char* kOffItsLine =
    "a marker is near text of a block in which a ' or \" in a font that the page lacks moves later text to other lines "
    "in one viewer";

constexpr const char* kCellOffItsLine =
    "a tiling pattern near a marker holds text that a ' or \" in a font that the page lacks moves to other lines in "
    "one viewer";

constexpr const char* kAtPathPoint =
    "a marker is near text of a block in which a path moves later text to its current point in one viewer";

// Beyond any page.
constexpr float kAnywhere = 1e15f;

constexpr const char* kVerticalCut =
    "a page with markers holds vertical text that poppler cuts into other codes than mutool, and places along its line "
    "by their advances, which are not followed";
constexpr const char* kAfterVerticalCut =
    "a page with markers holds vertical text after a string on its line that poppler cuts into other codes than "
    "mutool, which the two viewers place apart by as much as their advances differ";
constexpr const char* kDrawnInForm =
    "a marker is near text of a block that one viewer draws under the matrix of a form drawn after it";
constexpr const char* kAtFormPlace = "a marker is near text of a block in which a form moves later text in one viewer";
constexpr const char* kFromBlockPlace =
    "a form cut at a marker shows text from the place of the text block that draws it, which one viewer draws "
    "there and the other at the corner of the form's box";

constexpr const char* kVerticalSpacing =
    "a marker is near vertical text whose spacing one viewer takes from a \" in a font that the page lacks, and the "
    "other not";

constexpr const char* kDrawnInClippingBlock =
    "a marked page draws a form, path, image or shading inside a text block that clips, whose clip each viewer "
    "gathers otherwise";

constexpr const char* kUnusableFontNear =
    "a marker is near text of a block that shows text in a font that cannot be loaded, which each viewer shows in a "
    "font of its own";

uint32_t StreamNumber(const VUZE_ContentHolder& holder) {
  return holder.form_stream() ? holder.form_stream()->GetObjNum() : 0;
}

// Content written again from its objects keeps one viewer's clip of a text block that something was drawn in.
// `to_page` takes the holder's space to the page's; a cell, laid out at many places, has none.
void RequireClipsGatheredAlike(const VUZE_ContentHolder& holder, uint32_t stream, const CQX_AffineMatrix* to_page) {
  if (!holder.issues.drawn_in_clipping_block)
    return;
  Refusal refusal(kDrawnInClippingBlock, stream);
  if (!to_page)
    throw refusal;
  const PointF at = to_page->Transform(holder.issues.drawn_in_clipping_block_at);
  throw refusal.At(at.x, at.y);
}

// Content written again from its objects keeps poppler's reading of operators that viewers read otherwise.
void RequireOperandsReadAlike(const VUZE_ContentHolder& holder, uint32_t stream) {
  if (holder.issues.disputed_operands)
    throw Refusal("an operator of a marked page has other operands than it takes, which viewers read otherwise",
                  stream);
  if (holder.issues.disputed_words)
    throw Refusal("a word of a marked page begins like a number and is none, which viewers read otherwise", stream);
  if (holder.issues.operator_in_array)
    throw Refusal("an operator of a marked page stands inside an array, which viewers read otherwise", stream);
}

template <class Holder>
bool WriteBack(Holder& holder, ResourceUse& resources) {
  if (!GiveOwnResources(holder) || !VUZE_ContentGenerator(&holder).GenerateAll())
    return false;
  resources.Prune(holder);
  return true;
}

// Cuts the objects of one page, form or pattern cell. Each is tested in the frame of an area, which itself is never
// changed. A cell is cut only as its placements say.
class HolderCutter {
 public:
  HolderCutter(const PageCut& page, VUZE_ContentHolder& holder, const CQX_AffineMatrix& to_page, int depth,
               const CellPlacements* placements = nullptr)
      : page_(page), holder_(holder), at_{{}, to_page}, to_page_(to_page), depth_(depth), placements_(placements) {
    if (page_.marked.page) {
      const CQX_AffineMatrix& shown = page_.marked.page->display_matrix();
      const CQX_AffineMatrix to_page_space = CQX_AffineMatrix(shown.a, shown.b, shown.c, shown.d, 0, 0).Inverse();
      at_.pixel_left = to_page_space.Transform({-1, 0});
      at_.pixel_up = to_page_space.Transform({0, 1});
    }
  }

  // Takes out of `secret` what the holder and its forms show beside `areas`, of each pattern's cell, where they paint
  // with it. The objects of a cell show only where its placements say.
  void JudgeOtherUses(std::map<VUZE_Stream*, std::set<size_t>, std::less<>>& secret, const FirstBase& first_base,
                      std::span<const CRedactionArea> areas, std::optional<Reading> reading = std::nullopt) {
    if (depth_ > kMaxFormDepth)
      return;
    DropShownElsewhere({holder_, to_page_, placements_}, areas, page_.patterns, secret, first_base, reading);
    std::set<const VUZE_Dictionary*> masks;
    for (const VUZE_GraphicsObject& object : holder_.objects()) {
      const auto* form = object.As<VUZE_FormObject>();
      if (form && form->form)
        HolderCutter(page_, *form->form, RoundedProduct(form->matrix, to_page_), depth_ + 1, placements_)
            .JudgeOtherUses(secret, first_base, areas, reading);
      // What a soft mask's group paints with a pattern is in the file, and in mutool's text, as the page's content is.
      if (VUZE_Stream* group = MaskGroup(object); group && masks.insert(object.ext_state()->soft_mask).second) {
        VUZE_FormXObject mask(*holder_.document(), holder_.page_resources(), *group, holder_.resources());
        mask.ParseAll({.level = depth_ + 1, .session = &page_.patterns.session});
        HolderCutter(page_, mask, MaskPlace(object), depth_ + 1, placements_)
            .JudgeOtherUses(secret, first_base, areas, reading);
      }
    }
  }

  // Takes out of `secret` what a cell that the holder, its forms or their masks' groups paint with, at any depth,
  // shows beside `areas` under every layout that viewers take of the patterns in it, and refuses the page where one
  // shows there under some of them only what `secret` lists, which shows there through no other content. Each cell is
  // laid out over what paints with it, and judged where its copies show; the judgement, by boxes, may find shown what
  // no viewer draws, and what stays in the cell then stays in the file and in mutool's text. Where no cell shows any
  // of what is left, all of their copies can paint with the patterns' copies.
  void RequireCellsShowNone(std::map<VUZE_Stream*, std::set<size_t>, std::less<>>& secret, const FirstBase& first_base,
                            std::span<const CRedactionArea> areas) {
    if (depth_ > kMaxFormDepth)
      return;
    JudgeCellsPaintedWith(
        {holder_, to_page_, placements_}, areas, page_.patterns, first_base,
        [&](VUZE_FormXObject& cell, const CQX_AffineMatrix& to_page, const CellPlacements& placements) {
          HolderCutter inner(page_, cell, to_page, depth_ + 1, placements.empty() ? nullptr : &placements);
          std::map<VUZE_Stream*, std::set<size_t>, std::less<>> judged = secret;
          inner.JudgeOtherUses(judged, first_base, areas);
          if (judged != secret) {
            // What the cell shows beside the areas however viewers lay out the patterns in it is seen there: it stays,
            // in the pattern that the cell keeps. What it may show under some layouts only cannot be told.
            for (unsigned choices = 0; choices < kReadings; ++choices) {
              std::map<VUZE_Stream*, std::set<size_t>, std::less<>> read = secret;
              inner.JudgeOtherUses(read, first_base, areas, ReadingOf(choices));
              if (read != judged)
                throw Refusal(
                    "a tiling pattern's cell paints with a pattern whose cell holds what shows only under a marker, "
                    "and may show it beside",
                    cell.form_stream()->GetObjNum());
            }
            secret = std::move(judged);
          }
          inner.RequireCellsShowNone(secret, first_base, areas);
        });
    std::set<const VUZE_Dictionary*> masks;
    for (const VUZE_GraphicsObject& object : holder_.objects()) {
      if (const auto* form = object.As<VUZE_FormObject>(); form && form->form)
        HolderCutter(page_, *form->form, RoundedProduct(form->matrix, to_page_), depth_ + 1, placements_)
            .RequireCellsShowNone(secret, first_base, areas);
      if (VUZE_Stream* group = MaskGroup(object); group && masks.insert(object.ext_state()->soft_mask).second) {
        VUZE_FormXObject mask(*holder_.document(), holder_.page_resources(), *group, holder_.resources());
        mask.ParseAll({.level = depth_ + 1, .session = &page_.patterns.session});
        HolderCutter(page_, mask, MaskPlace(object), depth_ + 1, placements_)
            .RequireCellsShowNone(secret, first_base, areas);
      }
    }
  }

  // Has what paints with the patterns that `copies` lists, here, in the forms drawn and in the cells painted with, at
  // any depth, paint with their copies, and writes back each form that changes. Each cell that changes gets a copy,
  // which `copies` then lists. `cells` lists the cells visited. Answers whether the holder changed.
  bool RepaintOtherUses(std::map<const VUZE_Stream*, std::shared_ptr<VUZE_Pattern>>& copies,
                        std::set<const VUZE_Stream*>& cells) {
    if (depth_ > kMaxFormDepth)
      return false;
    RepaintCells(copies, cells);
    bool changed = RepaintWithCopies({holder_, to_page_}, copies);
    // Objects that share a soft mask share its repainted copy; none where its group paints with none of the patterns.
    std::map<const VUZE_Dictionary*, VUZE_Dictionary*> masks;
    for (ObjectPosition position = holder_.FirstPosition(); position;) {
      VUZE_GraphicsObject& object = *holder_.NextObject(position);
      if (VUZE_Stream* group = MaskGroup(object)) {
        auto [known, is_new] = masks.try_emplace(object.ext_state()->soft_mask, nullptr);
        if (is_new) {
          VUZE_FormXObject mask(*holder_.document(), holder_.page_resources(), *group, holder_.resources());
          mask.ParseAll({.level = depth_ + 1, .session = &page_.patterns.session});
          const CQX_AffineMatrix to_page = MaskPlace(object);
          if (HolderCutter(page_, mask, to_page, depth_ + 1).RepaintOtherUses(copies, cells)) {
            WriteCopy(mask, to_page, nullptr, true);
            known->second = WithGroup(*object.ext_state()->soft_mask, mask, group->GetObjNum());
          }
        }
        if (known->second) {
          object.WritableContext().ext_state.GetWritable().soft_mask = known->second;
          changed = true;
        }
      }
      auto* form = object.As<VUZE_FormObject>();
      if (!form || !form->form)
        continue;
      const VUZE_Stream& original = *form->form->form_stream();
      const CQX_AffineMatrix to_page = RoundedProduct(form->matrix, to_page_);
      if (!HolderCutter(page_, *form->form, to_page, depth_ + 1).RepaintOtherUses(copies, cells))
        continue;
      changed = true;
      if (!page_.written.contains(form->form.get())) {
        WriteCopy(*form->form, to_page, nullptr, false);
        PDF_LendLikeBorrowed(holder_, original, *form->form->form_stream(), ResourceType::XObject);
      } else if (!WriteBack(*form->form, page_.resources)) {
        throw Refusal("a form under a marker cannot be written back", original.GetObjNum());
      }
    }
    return changed;
  }

  // Hands each tiling pattern's cell that the holder's objects fill or stroke with and `seen` does not list yet to
  // `use`, parsed and placed at its first copy, and lists it. Refuses one that cannot be read wholly: what it does not
  // read may paint with a copied pattern, and keep the pattern in the file.
  template <class Use>
  void ForEachCell(std::set<const VUZE_Stream*>& seen, const Use& use) {
    for (const VUZE_GraphicsObject& object : holder_.objects()) {
      for (const PaintTarget target : {PaintTarget::Fill, PaintTarget::Stroke}) {
        const VUZE_Pattern* pattern = object.color_state ? (*object.color_state)[target].value.GetPattern() : nullptr;
        auto* stream =
            pattern && pattern->type() == PatternType::Tiling ? ObjectCast<VUZE_Stream>(pattern->object()) : nullptr;
        if (!stream || !seen.insert(stream).second)
          continue;
        VUZE_FormXObject cell(*holder_.document(), holder_.page_resources(), *stream, holder_.resources());
        cell.ParseAll({.level = depth_ + 1, .session = &page_.patterns.session});
        if (!cell.IsComplete())
          RefuseIncomplete(cell);
        use(*stream, cell, CellToPage(holder_, *stream, to_page_).value_or(to_page_));
      }
    }
  }

  // Gives each cell that the holder's objects paint with, and that paints with one of the patterns that `copies`
  // lists at any depth, a copy that paints with their copies instead, which `copies` then lists. A pattern that
  // `copies` lists already is visited as its copy, which takes the place of that copy where it changes.
  void RepaintCells(std::map<const VUZE_Stream*, std::shared_ptr<VUZE_Pattern>>& copies,
                    std::set<const VUZE_Stream*>& cells) {
    ForEachCell(cells, [&](const VUZE_Stream& stream, VUZE_FormXObject& parsed, const CQX_AffineMatrix& to_page) {
      const auto listed = copies.find(&stream);
      std::optional<VUZE_FormXObject> of_copy;
      VUZE_FormXObject* cell = &parsed;
      if (listed != copies.end()) {
        auto* copy = ObjectCast<VUZE_Stream>(listed->second->object());
        if (!copy || !cells.insert(copy).second)
          return;
        of_copy.emplace(*holder_.document(), holder_.page_resources(), *copy, holder_.resources());
        of_copy->ParseAll({.level = depth_ + 1, .session = &page_.patterns.session});
        if (!of_copy->IsComplete())
          RefuseIncomplete(*of_copy);
        cell = &*of_copy;
      }
      if (!HolderCutter(page_, *cell, to_page, depth_ + 1).RepaintOtherUses(copies, cells))
        return;
      RequireOperandsReadAlike(*cell, stream.GetObjNum());
      const VUZE_Stream& old_stream = *cell->form_stream();
      if (!cell->DetachStream() || !WriteBack(*cell, page_.resources))
        throw Refusal("a tiling pattern's cell that paints with a cut pattern cannot be copied", stream.GetObjNum());
      page_.log.NoteReplacement(old_stream, cell->form_stream());
      std::shared_ptr<VUZE_Pattern> copy = holder_.document()->LoadPattern(cell->form_stream(), false);
      if (!copy)
        throw Refusal("a tiling pattern's cell that paints with a cut pattern cannot be copied", stream.GetObjNum());
      page_.patterns.copied_from[cell->form_stream()] = &stream;
      copies[&stream] = std::move(copy);
    });
  }

  // Refuses the page where a cell that the holder, its forms or the groups of their soft masks paint with, at any
  // depth, still paints with one of the patterns that `copies` lists, as one that could not be read would: it would
  // keep the pattern, and what it holds that shows only under the areas, in the file and in mutool's text.
  void RefuseCellsThatPaintWith(const std::map<const VUZE_Stream*, std::shared_ptr<VUZE_Pattern>>& copies,
                                std::set<const VUZE_Stream*>& seen, bool in_cell = false) {
    if (depth_ > kMaxFormDepth)
      return;
    for (const VUZE_GraphicsObject& object : holder_.objects()) {
      if (const auto* form = object.As<VUZE_FormObject>(); form && form->form)
        HolderCutter(page_, *form->form, to_page_, depth_ + 1).RefuseCellsThatPaintWith(copies, seen, in_cell);
      if (VUZE_Stream* group = MaskGroup(object); group && seen.insert(group).second) {
        VUZE_FormXObject mask(*holder_.document(), holder_.page_resources(), *group, holder_.resources());
        mask.ParseAll({.level = depth_ + 1, .session = &page_.patterns.session});
        HolderCutter(page_, mask, to_page_, depth_ + 1).RefuseCellsThatPaintWith(copies, seen, in_cell);
      }
      for (const PaintTarget target : {PaintTarget::Fill, PaintTarget::Stroke}) {
        const VUZE_Pattern* pattern = object.color_state ? (*object.color_state)[target].value.GetPattern() : nullptr;
        auto* stream =
            pattern && pattern->type() == PatternType::Tiling ? ObjectCast<VUZE_Stream>(pattern->object()) : nullptr;
        if (!stream)
          continue;
        if (in_cell && copies.contains(stream))
          throw Refusal(
              "a tiling pattern's cell paints with a pattern whose cell holds what shows only under a marker, and "
              "is not cut",
              StreamNumber(holder_));
        if (!seen.insert(stream).second)
          continue;
        VUZE_FormXObject cell(*holder_.document(), holder_.page_resources(), *stream, holder_.resources());
        cell.ParseAll({.level = depth_ + 1, .session = &page_.patterns.session});
        HolderCutter(page_, cell, to_page_, depth_ + 1).RefuseCellsThatPaintWith(copies, seen, true);
      }
    }
  }

  // Has an annotation's appearance, the holder, paint with the copies of the patterns, and gives it a stream of its
  // own when that changes it. Answers whether it did.
  bool RepaintAppearance(std::map<const VUZE_Stream*, std::shared_ptr<VUZE_Pattern>>& copies,
                         std::set<const VUZE_Stream*>& cells) {
    auto& form = static_cast<VUZE_FormXObject&>(holder_);
    if (!RepaintOtherUses(copies, cells))
      return false;
    WriteCopy(form, to_page_, nullptr, false);
    return true;
  }

  CutResult RedactObjects() {
    RequirePrecise(holder_);
    if (depth_ > kMaxFormDepth)
      throw Refusal(kTooDeep, StreamNumber(holder_));
    // A cell's copies are not laid out at both viewers' positions.
    if (!holder_.IsComplete() || (holder_.issues.unusable_font && placements_) || holder_.issues.text_at_form_matrix ||
        (holder_.issues.text_under_form_matrix && placements_) ||
        ((holder_.issues.text_at_path_point || holder_.issues.text_at_form_place) && placements_))
      RefuseIncomplete(holder_, &at_.to_page);
    RequireFinite(at_.to_page);
    // Its copies are not laid out on both viewers' lines.
    if (holder_.issues.text_off_its_line && placements_)
      throw Refusal(kCellOffItsLine, StreamNumber(holder_));
    if (holder_.issues.text_off_its_line)
      RequireTextOffItsLineFar();
    if (holder_.issues.text_at_path_point)
      RequireTextAtPathPointFar(kAtPathPoint);
    if (holder_.issues.text_at_form_place)
      RequireTextAtPathPointFar(kAtFormPlace);
    if (holder_.issues.unusable_font)
      RequireUnusableFontTextFar();
    if (holder_.issues.text_under_form_matrix)
      RequireTextDrawnInFormsFar();
    // Before the objects are cut, so that their pieces paint with the patterns' copies.
    const CellCut cut_cell = [&](VUZE_FormXObject& cell, const CQX_AffineMatrix& to_page,
                                 const CellPlacements& placements) { return RedactForm(cell, to_page, &placements); };
    const CutResult patterns =
        RedactTilingPatterns({holder_, at_.to_page, placements_}, page_.marked.areas, page_.patterns, cut_cell);
    if (patterns == CutResult::Failed)
      return patterns;
    bool changed = patterns == CutResult::Changed;
    // Backwards, so that the pieces, which go in after their object, are not met again.
    for (ObjectPosition position = holder_.LastPosition(); position;) {
      VUZE_GraphicsObject& object = *holder_.PrevObject(position);
      if (placements_) {
        const CutResult result = RedactPlacedMask(object);
        if (result == CutResult::Failed)
          return result;
        changed |= result == CutResult::Changed;
      }
      if (placements_ && IsPlacedInside(object)) {
        for (const CutResult result :
             {RedactFormInside(*object.As<VUZE_FormObject>()), RedactKeptShadingMasks(object)}) {
          if (result == CutResult::Failed)
            return result;
          changed |= result == CutResult::Changed;
        }
        continue;
      }
      if (placements_ && !TakePlacement(object, changed)) {
        // A cell's object that stays whole still takes the soft masks of its shading patterns cut where they lie.
        const CutResult result = RedactKeptShadingMasks(object);
        if (result == CutResult::Failed)
          return result;
        changed |= result == CutResult::Changed;
        continue;
      }
      for (const CutResult result :
           {RedactClip(object), RedactSoftMask(object), RedactShadingMasks(object), RedactObject(object)}) {
        if (result == CutResult::Failed)
          return result;
        changed |= result == CutResult::Changed;
      }
    }
    return changed ? CutResult::Changed : CutResult::Untouched;
  }

 private:
  // Whether any area is near the rectangle of the holder's space. Those that are, are in `at_` afterwards, and each
  // costs the page `work`. Throws CutTooCostly when the page has spent all it may.
  bool SelectAreas(const CQX_RectF& rect, uint64_t work) {
    const CQX_RectF on_page = at_.to_page.MapRect(rect);
    RequireFinite(on_page);
    page_.areas.Find(on_page, at_.areas);
    const size_t visited = at_.areas.size();
    std::erase_if(at_.areas, [&](const CRedactionArea* area) {
      return !RectsMeet(on_page, area->page_bounds) || !area->Meets(rect, at_.to_page);
    });
    Spend((visited - at_.areas.size()) + Beyond(at_.areas.size(), kAreasWithoutCharge) * work);
    return !at_.areas.empty();
  }

  // poppler shows text past a ' or " that it skipped on another line than mutool. Its block is written back as it was
  // where no area is near any of its runs, as either viewer has them; else its glyphs would go or stay where one
  // viewer has them, and the rest would move in the other.
  void RequireTextOffItsLineFar() {
    RequireBlocksFar([](const VUZE_TextObject& text) { return text.poppler_origin; }, kOffItsLine);
  }

  // poppler starts text after a path in its block at the path's current point, and mutool where the text was; after a
  // form drawn in its block, where the block put it, and mutool where the form left it. The writer takes poppler there
  // again, so such a block too is written back as it was where no area is near it.
  void RequireTextAtPathPointFar(const char* reason) {
    RequireBlocksFar(
        [](const VUZE_TextObject& text) -> std::optional<PrecisePoint> {
          if (!text.poppler_start)
            return std::nullopt;
          // The start is before the rise, which lifts the run there as at its origin.
          const PreciseMatrix linear =
              text.poppler_text_matrix ? *text.poppler_text_matrix : text.PreciseContentMatrix().Linear();
          const float rise = text.text_state ? text.text_state->rise : 0;
          const PrecisePoint lift = linear.Transform({0, rise});
          return PrecisePoint{text.poppler_start->x + lift.x, text.poppler_start->y + lift.y};
        },
        reason);
  }

  // mutool draws the text of a block since it last drew what it gathered, at a cm or Q, within a form drawn there,
  // under the form's matrix and box, and poppler where it was shown. The writer draws the form in the block that it
  // writes of that text, so where no area is near it as either viewer has it, the block is written back as it was;
  // else, or where the writer would part that text from the form, the page is refused, saying where it starts.
  void RequireTextDrawnInFormsFar() {
    for (const VUZE_GraphicsObject& object : holder_.objects()) {
      const auto* form = object.As<VUZE_FormObject>();
      if (!form || !form->draws_text_of_block)
        continue;
      std::vector<const VUZE_TextObject*> texts;
      for (ObjectPosition at = PageObjectList::Previous(&object); at; at = PageObjectList::Previous(at)) {
        const auto* text = at->As<VUZE_TextObject>();
        if (!text || text->block_number != form->draws_text_of_block->block ||
            text->run_in_block < form->draws_text_of_block->first_run)
          break;
        texts.push_back(text);
      }
      const auto refuse = [&](const VUZE_TextObject& text) {
        const PointF start = at_.to_page.Transform(text.TextMatrix().Transform({0, 0}));
        throw Refusal(kDrawnInForm, StreamNumber(holder_)).At(start.x, start.y);
      };
      if (texts.empty())
        continue;
      const VUZE_TextObject& first = *texts.back();
      const ObjectPosition before = PageObjectList::Previous(&first);
      const auto* text_before = before ? before->As<VUZE_TextObject>() : nullptr;
      bool parted = first.run_in_block != form->draws_text_of_block->first_run ||
                    !content::TextWriter::DrawsInBlockOf(*texts.front(), *form) ||
                    (text_before && content::TextWriter::Joins(*text_before, first));
      for (size_t i = 1; i < texts.size(); ++i)
        parted |= !content::TextWriter::Joins(*texts[i], *texts[i - 1]);
      if (parted)
        refuse(first);
      const PreciseMatrix matrix = form->form->dict()->GetDecimalMatrix("Matrix");
      for (const VUZE_TextObject* text : texts) {
        std::unique_ptr<VUZE_TextObject> drawn = CloneKind(*text);
        VUZE_TextStateData& state = drawn->text_state.GetWritable();
        state.content_ctm = matrix * state.content_ctm;
        state.ctm = state.content_ctm.Rounded();
        drawn->UpdateLayout();
        for (const VUZE_TextObject* place : {text, static_cast<const VUZE_TextObject*>(drawn.get())}) {
          if (SelectAreas(TextReach(*place), place->items().size()))
            refuse(*text);
        }
      }
    }
  }

  // Viewers show text in a font that cannot be used each in a font of their own, by other widths than the stand-in's,
  // and go on from there along the line: each run of such a block, from the first in that font on, may lie as far
  // either way as the codes in that font before it and its own could reach. Such a block is written back as it was
  // where no area is near any of its runs by so far; else the page is refused, saying where the run starts.
  void RequireUnusableFontTextFar() {
    std::vector<const VUZE_TextObject*> texts = HolderTexts();
    std::ranges::stable_sort(texts, {}, [](const VUZE_TextObject* text) {
      return std::pair{text->block_number, text->run_in_block};
    });
    int32_t block = VUZE_TextObject::kNoBlock;
    std::array<double, 2> slack = {0, 0};
    for (const VUZE_TextObject* text : texts) {
      if (text->block_number != block || block == VUZE_TextObject::kNoBlock)
        slack = {0, 0};
      block = text->block_number;
      const std::array<double, 2> reach = UnusableFontReach(*text);
      slack = {slack[0] + reach[0], slack[1] + reach[1]};
      if (slack[0] == 0 && slack[1] == 0)
        continue;
      CQX_RectF near = TextReach(*text);
      near.Inflate(static_cast<float>(std::min<double>(slack[0], kFarEnough)),
                   static_cast<float>(std::min<double>(slack[1], kFarEnough)));
      if (SelectAreas(near, text->items().size())) {
        const PointF start = at_.to_page.Transform(text->TextMatrix().Transform({0, 0}));
        throw Refusal(kUnusableFontNear, holder_.issues.unusable_font_object).At(start.x, start.y);
      }
    }
  }

  // In the holder's space, across and up: how far along its line a viewer may take the text position over a run in a
  // font that cannot be used beyond where the stand-in's layout takes it, one byte a code, by the widest advance that
  // it may give a code, the spacing and the run's own advance; none for other runs.
  static std::array<double, 2> UnusableFontReach(const VUZE_TextObject& text) {
    if (!text.text_state || text.text_state->unusable_font_widest == 0)
      return {0, 0};
    const VUZE_TextStateData& state = *text.text_state;
    const double per_code = double{state.unusable_font_widest} / 1000 * std::abs(state.font_size) +
                            std::abs(state.char_spacing) + std::abs(state.word_spacing);
    const double along =
        static_cast<double>(text.CodeCount()) * per_code + std::abs(text.advance().x) + std::abs(text.advance().y);
    const CQX_AffineMatrix matrix = text.TextMatrix();
    return {along * std::abs(matrix.a), along * std::abs(matrix.b)};
  }

  // The holder's text objects, clipping text of its clips included, each once.
  std::vector<const VUZE_TextObject*> HolderTexts() const {
    std::vector<const VUZE_TextObject*> texts;
    std::set<const VUZE_TextObject*> seen;
    const auto note = [&](const VUZE_TextObject* text) {
      if (text && seen.insert(text).second)
        texts.push_back(text);
    };
    for (const VUZE_GraphicsObject& object : holder_.objects()) {
      note(object.As<VUZE_TextObject>());
      if (object.clip_path().TextCount() == 0)
        continue;
      for (const VUZE_ClipPathData* element : object.clip_path().Elements()) {
        for (const std::shared_ptr<const VUZE_TextObject>& text : element->texts)
          note(text.get());
      }
    }
    return texts;
  }

  // Refuses where an area is near a run of a block in which `other` gives a run another place in one viewer, at its
  // own place or at that one. Clipping text counts as any other.
  template <class OtherPlace>
  void RequireBlocksFar(const OtherPlace& other, const char* reason) {
    const std::vector<const VUZE_TextObject*> texts = HolderTexts();
    std::set<int32_t> blocks;
    for (const VUZE_TextObject* text : texts) {
      if (other(*text))
        blocks.insert(text->block_number);
    }
    for (const VUZE_TextObject* text : texts) {
      if (!blocks.contains(text->block_number))
        continue;
      std::unique_ptr<VUZE_TextObject> shown;
      if (const std::optional<PrecisePoint> place = other(*text)) {
        shown = CloneKind(*text);
        if (text->poppler_text_matrix) {
          VUZE_TextStateData& state = shown->text_state.GetWritable();
          state.content_matrix = *text->poppler_text_matrix;
          state.matrix = state.content_matrix.Rounded();
        }
        shown->MoveTo(*place);
        shown->UpdateLayout();
      }
      for (const VUZE_TextObject* place : {text, static_cast<const VUZE_TextObject*>(shown.get())}) {
        if (place && SelectAreas(TextReach(*place), place->items().size())) {
          const PointF start = at_.to_page.Transform(place->TextMatrix().Transform({0, 0}));
          throw Refusal(reason, StreamNumber(holder_)).At(start.x, start.y);
        }
      }
    }
  }

  void Spend(uint64_t work) {
    page_.work.spent += work;
    if (page_.work.spent > kMaxCutWork)
      throw CutTooCostly(StreamNumber(holder_));
  }

  // For each area: a path's points go through the clipper, and the rows of an image and of its trial grid are covered.
  static uint64_t WorkFor(const VUZE_GraphicsObject& object) {
    if (const auto* path = object.As<VUZE_PathObject>())
      return !SpendsAsItCuts(*path) ? path->path.GetPointCount() * kPathPointWork : 1;
    if (const auto* image = object.As<VUZE_ImageObject>())
      return image->image ? uint64_t(std::max(image->image->height(), 0)) + kImageTrialRows : 1;
    return 1;
  }

  CutResult RedactObject(VUZE_GraphicsObject& object) {
    if (auto* form = object.As<VUZE_FormObject>())
      return RedactFormObject(*form);
    if (const auto* text = object.As<VUZE_TextObject>())
      return Replace(object, CutText(*text));
    if (depth_ == 0 && page_.marked.filling_markers.contains(&object))
      return Replace(object, Remains<VUZE_PathObject>(std::in_place));
    if (!SelectAreas(object.bbox, WorkFor(object)))
      return CutResult::Untouched;
    if (const auto* path = object.As<VUZE_PathObject>()) {
      Remains<VUZE_PathObject> pieces = RedactPathObject(*path, at_, [&](uint64_t work) { Spend(work); });
      // The objects of a form hold its matrix, from the form's space, where its patterns lie. Within a cell, viewers
      // lay out the cells of a pattern otherwise.
      if (pieces && !placements_)
        KeepCellLayout(*path, *pieces, at_,
                       holder_.form_stream() ? holder_.dict()->GetMatrix("Matrix") : CQX_AffineMatrix());
      return Replace(object, std::move(pieces));
    }
    if (auto* image = object.As<VUZE_ImageObject>())
      return RedactImage(*image);
    return CutResult::Untouched;
  }

  // Text of a cell cut at one position loses there too the glyphs that show beside the areas nowhere.
  Remains<VUZE_TextObject> CutText(const VUZE_TextObject& text) {
    const bool near = SelectAreas(TextReach(text), text.items().size());
    // Along a vertical line, poppler's glyphs in strings that it cuts into other codes, and those after them, may lie
    // anywhere further on.
    if (text.IsVertical() && (text.HasCutApartSpans() || text.follows_cut_span) &&
        SelectAreas({-kAnywhere, kAnywhere, -kAnywhere, kAnywhere}, text.items().size())) {
      const PointF start = at_.to_page.Transform(text.TextMatrix().Transform({0, 0}));
      throw Refusal(text.HasCutApartSpans() ? kVerticalCut : kAfterVerticalCut, StreamNumber(holder_))
          .At(start.x, start.y);
    }
    // Along a vertical line, where poppler's spacing is other than mutool's, the glyphs are not placed for each.
    if (near && text.poppler_spacing && text.IsVertical()) {
      const PointF start = at_.to_page.Transform(text.TextMatrix().Transform({0, 0}));
      throw Refusal(kVerticalSpacing, StreamNumber(holder_)).At(start.x, start.y);
    }
    if (unseen_) {
      for (const CRedactionArea& area : *unseen_)
        at_.areas.push_back(&area);
    }
    return near || !at_.areas.empty() ? RedactTextObject(text, at_) : std::nullopt;
  }

  template <class Kind>
  CutResult Replace(VUZE_GraphicsObject& object, Remains<Kind> remains) {
    if (!remains)
      return CutResult::Untouched;
    NoteCut(object);
    ObjectPosition position = &object;
    for (std::unique_ptr<Kind>& piece : *remains)
      position = holder_.InsertAfter(position, std::move(piece));
    if (remains->empty())
      KeepTextClip(object);
    holder_.RemoveAt(&object);
    return CutResult::Changed;
  }

  // An object that goes whole may be the only one that carries the clip of text before it, which mutool applies
  // within its block already, to text of another mode after it: an empty object keeps that clip, cut as it is.
  void KeepTextClip(VUZE_GraphicsObject& object) {
    if (object.clip_path().TextCount() == 0)
      return;
    auto kept = std::make_unique<VUZE_EmptyObject>();
    kept->SetContext(object.shared_context());
    holder_.InsertAfter(&object, std::move(kept));
  }

  CutResult RedactImage(VUZE_ImageObject& object) {
    const ResourceRef<VUZE_ImageXObject> old_image = object.image;
    const CutResult result = RedactImageObject(object, holder_, at_, page_.options);
    if (result == CutResult::Changed) {
      NoteCut(object);
      page_.log.NoteReplacement(*old_image->stream(), object.image ? object.image->stream() : nullptr);
      if (!object.image) {
        KeepTextClip(object);
        holder_.RemoveAt(&object);
      }
    }
    return result;
  }

  // Whether the object of a cell is cut at a position, which is then in `at_`. One that goes whole goes here; one that
  // is only seen stays whole.
  bool TakePlacement(VUZE_GraphicsObject& object, bool& changed) {
    const auto found = placements_->find(&object);
    if (found == placements_->end())
      return false;
    const std::optional<CQX_AffineMatrix>& at = found->second.at;
    unseen_ = at ? &found->second.unseen : nullptr;
    if (!at && (found->second.inside || !found->second.seen.empty()))
      return false;
    if (!at) {
      NoteCut(object);
      holder_.RemoveAt(&object);
      changed = true;
      return false;
    }
    RequireFinite(*at);
    // A clip that is cut at one position is not the cut at another.
    if (at_.to_page != *at)
      cut_clips_.clear();
    at_.to_page = *at;
    return true;
  }

  // An object of a cell that is kept whole, a form too, still has the soft masks of its shading patterns cut at the
  // places that it lists.
  CutResult RedactKeptShadingMasks(VUZE_GraphicsObject& object) {
    const auto found = placements_->find(&object);
    if (found == placements_->end() || found->second.at || found->second.mask_places.empty())
      return CutResult::Untouched;
    return RedactShadingMasks(object);
  }

  bool IsPlacedInside(const VUZE_GraphicsObject& object) const {
    const auto found = placements_->find(&object);
    const auto* form = object.As<VUZE_FormObject>();
    return found != placements_->end() && found->second.inside && form && form->form;
  }

  // A form of a cell that shows at several positions keeps what it shows there, and its objects are cut as listed.
  CutResult RedactFormInside(VUZE_FormObject& object) {
    const CutResult result = RedactForm(*object.form, RoundedProduct(object.matrix, to_page_), placements_);
    if (result == CutResult::Changed) {
      RequireKeptIfFromBlockPlace(object, to_page_);
      NoteCut(object);
    }
    return result;
  }

  // Written again, the content would show what is left of that text, shown in no block of the form's, in blocks of its
  // own, at one place for both viewers. Where all of it went, the text after the form is placed anew.
  void RequireKeptIfFromBlockPlace(const VUZE_FormObject& object, const CQX_AffineMatrix& to_page) const {
    if (!object.block_place || !object.form)
      return;
    bool keeps = false;
    for (const VUZE_GraphicsObject& kept : object.form->objects()) {
      const auto* text = kept.As<VUZE_TextObject>();
      keeps |= text && text->block_number == VUZE_TextObject::kNoBlock;
    }
    if (!keeps)
      return;
    const VUZE_FormObject::BlockPlace& place = *object.block_place;
    const PointF start =
        RoundedProduct(object.matrix, to_page).Transform(place.line_matrix.Transform(place.along).Rounded());
    throw Refusal(kFromBlockPlace, StreamNumber(holder_)).At(start.x, start.y);
  }

  // The form's own box is no reason to skip it: text that its BBox hides can still be extracted.
  CutResult RedactFormObject(VUZE_FormObject& object) {
    if (!object.form)
      return CutResult::Untouched;
    const VUZE_Stream& original = *object.form->form_stream();
    const CutResult result = RedactForm(*object.form, RoundedProduct(object.matrix, at_.to_page), nullptr);
    if (result == CutResult::Changed) {
      RequireKeptIfFromBlockPlace(object, at_.to_page);
      NoteCut(object);
      // A copy of a form that this one borrows is borrowed too, so that mutool still draws nothing for it.
      PDF_LendLikeBorrowed(holder_, original, *object.form->form_stream(), ResourceType::XObject);
    }
    return result;
  }

  // A form or cell that changes gets a stream of its own, so that its other uses keep theirs.
  CutResult RedactForm(VUZE_FormXObject& form, const CQX_AffineMatrix& to_page, const CellPlacements* placements,
                       bool is_soft_mask = false) {
    const CutResult result = HolderCutter(page_, form, to_page, depth_ + 1, placements).RedactObjects();
    if (result != CutResult::Changed)
      return result;
    WriteCopy(form, to_page, placements, is_soft_mask);
    return CutResult::Changed;
  }

  void WriteCopy(VUZE_FormXObject& form, const CQX_AffineMatrix& to_page, const CellPlacements* placements,
                 bool is_soft_mask) {
    const VUZE_Stream& old_stream = *form.form_stream();
    RequireOperandsReadAlike(form, old_stream.GetObjNum());
    RequireClipsGatheredAlike(form, old_stream.GetObjNum(), &to_page);
    if (!form.DetachStream())
      throw Refusal("a form under a marker cannot be written back", old_stream.GetObjNum());
    // A copy that keeps the form's box clips to it as the form did: in its content the clip would take the pixels of
    // the edge twice. One that keeps its matrix too is written in the form's own space, where the writer leaves out
    // the box's clip itself.
    if (!placements && HasBox(form) && !TakeMatrixIntoContent(form, to_page, is_soft_mask) &&
        form.dict()->GetMatrix("Matrix").IsIdentity())
      TakeOutBoxClip(form);
    if (!WriteBack(form, page_.resources))
      throw Refusal("a form under a marker cannot be written back", old_stream.GetObjNum());
    page_.log.NoteReplacement(old_stream, form.form_stream());
    page_.written.insert(&form);
  }

  // The objects of a form hold its matrix, and are written back under its inverse, which viewers multiply out in
  // floats or in doubles: every glyph of the copy would land a rounding off, and a fraction of a pixel where it lies
  // on a pixel's edge. A copy that paints with no pattern, whose space would go with the matrix, is given the identity
  // instead, and a box that holds its own as the matrix placed it; its content clips to that as it did. Answers
  // whether the copy got a box of its own.
  static bool TakeMatrixIntoContent(VUZE_FormXObject& form, const CQX_AffineMatrix& to_page, bool is_soft_mask) {
    VUZE_Dictionary& dict = *form.dict();
    const CQX_AffineMatrix matrix = dict.GetMatrix("Matrix");
    const float determinant = matrix.a * matrix.d - matrix.b * matrix.c;
    if (matrix.IsIdentity() || !AllFinite({determinant, matrix.e, matrix.f}) || determinant == 0 ||
        PaintsWithPattern(form) || NeedsTurnedBox(form, matrix, to_page, is_soft_mask))
      return false;
    if (dict.GetArray("BBox")) {
      CQX_RectF box = dict.GetRect("BBox");
      box.Normalize();
      box = matrix.MapRect(box);
      box.Inflate(1, 1);
      if (!AllFinite({box.left, box.bottom, box.right, box.top}))
        return false;
      dict.SetAtRect("BBox", box);
    }
    dict.RemoveAt("Matrix");
    return true;
  }

  // Where poppler paints a transparency group apart, it clips what the group paints to no more than the upright box
  // around the BBox as the page shows it, but to a clip in the content exactly: so it does for a soft mask, and for a
  // form painted with transparency in force or that knocks out. A group whose box is turned or slanted, and that paints
  // beyond its box, as a shading does, keeps its matrix and box; under the inverse a glyph lands a rounding off.
  static bool NeedsTurnedBox(const VUZE_FormXObject& form, const CQX_AffineMatrix& matrix,
                             const CQX_AffineMatrix& to_page, bool is_soft_mask) {
    if (!form.group().is_group || KeepsAxes(RoundedProduct(matrix, to_page)) || !form.dict()->GetArray("BBox"))
      return false;
    const VUZE_ExtStateData* state = form.inherited_states().ext_state.Get();
    const bool apart = is_soft_mask || form.group().knockout ||
                       (state && (state->fill_alpha < 1 || state->stroke_alpha < 1 || state->alpha_is_shape ||
                                  state->blend_mode != QxBlendMode::Normal || state->soft_mask));
    return apart && PaintsBeyond(form, form.dict()->GetArray("BBox")->GetRectWithZeros(), matrix);
  }

  // Whether any object of the form, whose objects lie in the space that the matrix maps to, reaches out of `box` in the
  // form's own space. A shading paints all that it clips to.
  static bool PaintsBeyond(const VUZE_FormXObject& form, CQX_RectF box, const CQX_AffineMatrix& matrix) {
    box.Normalize();
    const CQX_AffineMatrix back = matrix.Inverse();
    for (const VUZE_GraphicsObject& object : form.objects()) {
      if (object.As<VUZE_ShadingObject>())
        return true;
      std::unique_ptr<VUZE_GraphicsObject> placed = object.Clone(false);
      placed->Transform(back);
      if (!box.Contains(placed->bbox))
        return true;
    }
    return false;
  }

  // Whether the matrix maps upright rectangles to upright rectangles.
  static bool KeepsAxes(const CQX_AffineMatrix& matrix) {
    return (matrix.b == 0 && matrix.c == 0) || (matrix.a == 0 && matrix.d == 0);
  }

  // Whether the form's BBox begins with four numbers, whose clip is then the outermost of each of its objects.
  static bool HasBox(const VUZE_FormXObject& form) {
    const VUZE_Array* box = form.dict()->GetArray("BBox");
    if (!box || box->size() < 4)
      return false;
    for (size_t i = 0; i < 4; ++i) {
      if (!ObjectCast<VUZE_Number>(box->GetElementValue(i)) || !std::isfinite(box->GetNumberAt(i)))
        return false;
    }
    return true;
  }

  // Takes the clip of the form's box out of the clips of its objects. Those that shared an element share it still, so
  // that it is written once.
  static void TakeOutBoxClip(VUZE_FormXObject& form) {
    std::map<const VUZE_ClipPathData*, VUZE_ClipPathRef> within;
    const auto without_box = [&](const VUZE_ClipPathRef& clip) {
      const std::vector<const VUZE_ClipPathData*> elements = clip.Elements();
      if (elements.empty() || elements.front()->IsText())
        return clip;
      const VUZE_ClipPathRef* outer = &within[elements.front()];
      for (const VUZE_ClipPathData* element : std::span(elements).subspan(1)) {
        auto [inner, is_new] = within.try_emplace(element, *outer);
        if (is_new && element->IsText() && !inner->second.AppendTexts(element->texts))
          throw Refusal("a form under a marker cannot be written back", StreamNumber(form));
        if (is_new && !element->IsText())
          inner->second.AppendPath(element->path, element->fill_type);
        outer = &inner->second;
      }
      return *outer;
    };
    for (ObjectPosition position = form.FirstPosition(); position;) {
      VUZE_GraphicsObject& object = *form.NextObject(position);
      object.WritableContext().clip_path = without_box(object.clip_path());
    }
  }

  static bool AllFinite(std::initializer_list<float> values) {
    return std::ranges::all_of(values, [](float value) { return std::isfinite(value); });
  }

  static bool PaintsWithPattern(const VUZE_FormXObject& form) {
    const auto with_pattern = [](const VUZE_ColorStateRef& colors) {
      return colors && (colors->fill.value.IsPattern() || colors->stroke.value.IsPattern());
    };
    if (with_pattern(form.inherited_states().color_state))
      return true;
    for (ObjectPosition position = form.FirstPosition(); position;) {
      const VUZE_GraphicsObject& object = *form.NextObject(position);
      if (PaintsInItsColours(object) && with_pattern(object.color_state))
        return true;
    }
    return false;
  }

  // The group of a soft mask is content of its own, placed where the mask was set, and its text can be extracted like
  // any other. What it shows under an area goes, and the mask beside the areas stays as it was. Objects that share a
  // mask share its copy.
  CutResult RedactSoftMask(VUZE_GraphicsObject& object) {
    VUZE_Dictionary* soft_mask = object.ext_state() ? object.ext_state()->soft_mask : nullptr;
    VUZE_Stream* group = soft_mask ? soft_mask->GetStream("G") : nullptr;
    if (!group || PlacedMaskGroup(object))
      return CutResult::Untouched;
    // Of a cell's object, at the one position where it is cut, where the cell's layout did not place the group.
    const CQX_AffineMatrix to_page = RoundedProduct(object.ext_state()->soft_mask_matrix, at_.to_page);
    const std::array<float, 6> terms = {to_page.a, to_page.b, to_page.c, to_page.d, to_page.e, to_page.f};
    auto [known, is_new] = cut_masks_.try_emplace({soft_mask, terms}, nullptr);
    if (is_new)
      known->second = CutSoftMask(*soft_mask, *group, to_page);
    if (!known->second)
      return CutResult::Untouched;
    object.WritableContext().ext_state.GetWritable().soft_mask = known->second;
    return CutResult::Changed;
  }

  // The group of the soft mask that the object paints under, if any, and where the mask places it on the page.
  static VUZE_Stream* MaskGroup(const VUZE_GraphicsObject& object) {
    VUZE_Dictionary* soft_mask = object.ext_state() ? object.ext_state()->soft_mask : nullptr;
    return soft_mask ? soft_mask->GetStream("G") : nullptr;
  }
  CQX_AffineMatrix MaskPlace(const VUZE_GraphicsObject& object) const {
    return RoundedProduct(object.ext_state()->soft_mask_matrix, to_page_);
  }

  // A copy of the mask's dictionary with its group cut, or null where no area meets the group.
  VUZE_Dictionary* CutSoftMask(const VUZE_Dictionary& soft_mask, VUZE_Stream& group, const CQX_AffineMatrix& to_page) {
    VUZE_FormXObject form(*holder_.document(), holder_.page_resources(), group, holder_.resources());
    form.ParseAll({.level = depth_ + 1, .session = &page_.patterns.session});
    if (RedactForm(form, to_page, nullptr, true) != CutResult::Changed)
      return nullptr;
    return WithGroup(soft_mask, form, group.GetObjNum());
  }

  // A copy of the mask's dictionary with the cut group.
  VUZE_Dictionary* WithGroup(const VUZE_Dictionary& soft_mask, const VUZE_FormXObject& group, uint32_t number) {
    VUZE_IndirectObjectStore& store = holder_.document()->GetStore();
    std::unique_ptr<VUZE_Dictionary> copy = CloneObject(soft_mask);
    if (!copy)
      throw Refusal("a soft mask under a marker cannot be written back", number);
    copy->SetAt("G", *group.form_stream(), store);
    return store.Adopt(std::move(copy));
  }

  // The group of the soft mask that an object of a cell paints under, as the cell's layout placed its objects.
  VUZE_FormXObject* PlacedMaskGroup(const VUZE_GraphicsObject& object) const {
    if (!placements_)
      return nullptr;
    const auto found = placements_->find(&object);
    return found == placements_->end() ? nullptr : found->second.mask_group.get();
  }

  // Whether the object of a cell is kept or cut, its mask's group is cut as its objects are placed in the cell. Objects
  // that share the group share its copy.
  CutResult RedactPlacedMask(VUZE_GraphicsObject& object) {
    VUZE_FormXObject* group = PlacedMaskGroup(object);
    if (!group)
      return CutResult::Untouched;
    const uint32_t number = group->form_stream()->GetObjNum();
    auto [known, is_new] = cut_groups_.try_emplace(group, nullptr);
    if (is_new) {
      const CQX_AffineMatrix to_page = RoundedProduct(object.ext_state()->soft_mask_matrix, to_page_);
      const CutResult result = RedactForm(*group, to_page, placements_, true);
      if (result == CutResult::Failed)
        return result;
      if (result == CutResult::Changed)
        known->second = WithGroup(*object.ext_state()->soft_mask, *group, number);
    }
    if (!known->second)
      return CutResult::Untouched;
    object.WritableContext().ext_state.GetWritable().soft_mask = known->second;
    return CutResult::Changed;
  }

  // A shading pattern's ExtGState may set a soft mask, whose group neither mutool nor poppler draws, but whose text can
  // be extracted from the file. It is cut as a form placed both in the pattern's space and in the default space of the
  // content that the pattern belongs to, where readers may take it to lie, and the object paints with a copy of the
  // pattern that holds the cut group. Objects that share a pattern and places share its copy. An object of a cell is
  // cut at each copy of the cell that its placement lists.
  CutResult RedactShadingMasks(VUZE_GraphicsObject& object) {
    const auto found = placements_ ? placements_->find(&object) : CellPlacements::const_iterator();
    const std::vector<CQX_AffineMatrix> places =
        placements_ && found != placements_->end() && !found->second.mask_places.empty() ? found->second.mask_places
                                                                                         : std::vector{at_.to_page};
    bool changed = false;
    for (const PaintTarget target : {PaintTarget::Fill, PaintTarget::Stroke}) {
      VUZE_Dictionary* dict = MaskedShading(object, target, holder_);
      if (!dict)
        continue;
      const VUZE_Dictionary* ext_state = dict->GetDict("ExtGState");
      const VUZE_Dictionary* soft_mask = ext_state->GetDict("SMask");
      VUZE_Stream* group = soft_mask->GetStream("G");
      std::vector<std::array<float, 6>> terms;
      for (const CQX_AffineMatrix& m : places)
        terms.push_back({m.a, m.b, m.c, m.d, m.e, m.f});
      auto [known, is_new] = cut_patterns_.try_emplace({dict, std::move(terms)}, nullptr);
      if (is_new && CutShadingMask(*dict, *ext_state, *soft_mask, *group, places, known->second) == CutResult::Failed)
        return CutResult::Failed;
      if (!known->second)
        continue;
      const std::span<const float> tint = (*object.color_state)[target].value.GetPatternComponents();
      object.color_state.SetPattern(target, known->second, std::vector<float>(tint.begin(), tint.end()));
      changed = true;
    }
    return changed ? CutResult::Changed : CutResult::Untouched;
  }

  // Makes `copy` a copy of the pattern with the group of its ExtGState's soft mask cut, where an area meets the group.
  CutResult CutShadingMask(const VUZE_Dictionary& pattern, const VUZE_Dictionary& ext_state,
                           const VUZE_Dictionary& soft_mask, VUZE_Stream& group,
                           std::span<const CQX_AffineMatrix> places, ResourceRef<VUZE_Pattern>& copy) {
    VUZE_FormXObject form(*holder_.document(), holder_.page_resources(), group, holder_.resources());
    form.ParseAll({.level = depth_ + 1, .session = &page_.patterns.session});
    bool changed = false;
    for (const CQX_AffineMatrix& place : places) {
      const CQX_AffineMatrix parent_to_page =
          RoundedProduct(holder_.form_stream() ? holder_.dict()->GetMatrix("Matrix") : CQX_AffineMatrix(), place);
      const CQX_AffineMatrix pattern_to_page = RoundedProduct(pattern.GetMatrix("Matrix"), parent_to_page);
      for (const CQX_AffineMatrix* to_page : {&pattern_to_page, &parent_to_page}) {
        if (to_page == &parent_to_page && parent_to_page == pattern_to_page)
          continue;
        const CutResult result = RedactForm(form, *to_page, nullptr, true);
        if (result == CutResult::Failed)
          return result;
        changed |= result == CutResult::Changed;
      }
    }
    if (!changed)
      return CutResult::Untouched;
    VUZE_IndirectObjectStore& store = holder_.document()->GetStore();
    std::unique_ptr<VUZE_Dictionary> mask = CloneObject(soft_mask);
    std::unique_ptr<VUZE_Dictionary> state = CloneObject(ext_state);
    std::unique_ptr<VUZE_Dictionary> dict = CloneObject(pattern);
    if (!mask || !state || !dict)
      throw Refusal("a shading pattern under a marker cannot be written back", group.GetObjNum());
    mask->SetAt("G", *form.form_stream(), store);
    state->SetAt("SMask", std::move(mask));
    dict->SetAt("ExtGState", std::move(state));
    copy = holder_.document()->LoadPattern(store.Adopt(std::move(dict)), false);
    if (!copy)
      throw Refusal("a shading pattern under a marker cannot be written back", group.GetObjNum());
    return CutResult::Changed;
  }

  // Text that clips is written back with the clip, and can be extracted like any other.
  CutResult RedactClip(VUZE_GraphicsObject& object) {
    if (object.clip_path().TextCount() == 0)
      return CutResult::Untouched;
    const VUZE_ClipPathRef original = object.clip_path();
    VUZE_ClipPathRef clip;
    bool changed = false;
    for (const VUZE_ClipPathData* element : original.Elements()) {
      // Objects whose clips shared an element share its cut form too, so that it is written once.
      auto [known, is_new] = cut_clips_.try_emplace(element, CutClip{original, clip, changed});
      if (is_new && !AppendCutElement(*element, known->second))
        throw Refusal("text that clips under a marker cannot be cut", StreamNumber(holder_));
      clip = known->second.result;
      changed = known->second.changed;
    }
    object.WritableContext().clip_path = clip;
    return changed ? CutResult::Changed : CutResult::Untouched;
  }

  struct CutClip {
    // Keeps alive the element whose address is the key.
    VUZE_ClipPathRef original;
    VUZE_ClipPathRef result;
    bool changed;
  };

  bool AppendCutElement(const VUZE_ClipPathData& element, CutClip& clip) {
    if (!element.IsText()) {
      clip.result.AppendPath(element.path, element.fill_type);
      return true;
    }
    ClipTextGroup texts;
    for (const std::shared_ptr<const VUZE_TextObject>& text : element.texts) {
      if (Remains<VUZE_TextObject> pieces = CutText(*text)) {
        NoteCut(*text);
        clip.changed = true;
        std::ranges::move(*pieces, std::back_inserter(texts));
      } else {
        texts.push_back(text);
      }
    }
    if (!texts.empty())
      return clip.result.AppendTexts(std::move(texts));
    // With no glyph left the clip lets nothing through.
    VUZE_PathRef nothing;
    const bool made = nothing.GetWritable().AppendRect(0, 0, 0, 0);
    clip.result.AppendPath(nothing, FillType::Winding);
    return made;
  }

  void NoteCut(const VUZE_GraphicsObject& object) { page_.log.NoteCut(object, holder_, *page_.marked.page->dict()); }

  const PageCut& page_;
  VUZE_ContentHolder& holder_;
  AreasAt at_;
  // The holder's own, which the placements of a cell's objects do not change.
  const CQX_AffineMatrix to_page_;
  const int depth_;
  const CellPlacements* placements_;
  std::map<const VUZE_ClipPathData*, CutClip> cut_clips_;
  // Of the object of a cell cut at one position, the areas of its glyphs that show nowhere.
  const std::vector<CRedactionArea>* unseen_ = nullptr;
  std::map<std::pair<const VUZE_Dictionary*, std::array<float, 6>>, VUZE_Dictionary*> cut_masks_;
  std::map<const VUZE_FormXObject*, VUZE_Dictionary*> cut_groups_;
  std::map<std::pair<const VUZE_Dictionary*, std::vector<std::array<float, 6>>>, ResourceRef<VUZE_Pattern>>
      cut_patterns_;
};

// Reads the list itself: the form layer's listing would also give widgets new appearances where the form asks for them.
void RemoveLinkAnnotations(const MarkedPage& marked, const AreaIndex& areas, CutLog& log) {
  VUZE_Array* listed = marked.page->dict()->GetArray("Annots");
  std::vector<bool> doomed(listed ? listed->size() : 0);
  std::vector<const CRedactionArea*> near;
  for (size_t i = 0; i < doomed.size(); ++i) {
    const VUZE_Dictionary* link = ObjectCast<VUZE_Dictionary>(listed->GetElementValue(i));
    if (!link || link->GetStringView("Subtype") != "Link")
      continue;
    CQX_RectF rect = link->GetRect("Rect");
    rect.Normalize();
    // A frame turns the rectangle about some point, and its box in the frame then stays within this reach.
    const float reach = std::hypot(rect.Width(), rect.Height()) / 2;
    const PointF center = {rect.left + rect.Width() / 2, rect.bottom + rect.Height() / 2};
    areas.Find({center.x - reach, center.x + reach, center.y - reach, center.y + reach}, near);
    const auto overlaps = [&](const CRedactionArea* area) {
      CQX_RectF common = area->matrix.MapRect(rect);
      common.Intersect(area->box);
      return !common.IsEmpty();
    };
    doomed[i] = std::ranges::any_of(near, overlaps);
    if (doomed[i] && link->IsIndirect())
      log.NoteDeletion(*link);
  }
  if (std::ranges::find(doomed, true) == doomed.end())
    return;
  // A reference to a deleted annotation makes some viewers take the file for damaged. The list is built anew, as taking
  // out one element at a time would move the rest each time.
  std::vector<std::unique_ptr<VUZE_Object>> kept;
  for (size_t i = doomed.size(); i-- > 0;) {
    std::unique_ptr<VUZE_Object> element = listed->RemoveAt(i);
    if (!doomed[i])
      kept.push_back(std::move(element));
  }
  for (auto element = kept.rbegin(); element != kept.rend(); ++element)
    listed->Add(std::move(*element));
}

// A copy of the pattern whose cell lacks the objects at the places listed.
std::shared_ptr<VUZE_Pattern> CopyWithout(const PageCut& cut, VUZE_Stream& pattern, const std::set<size_t>& places) {
  VUZE_Page& page = *cut.marked.page;
  VUZE_FormXObject cell(*page.document(), page.page_resources(), pattern, page.resources());
  cell.ParseAll({.session = &cut.patterns.session});
  if (!cell.IsComplete())
    RefuseIncomplete(cell);
  std::vector<VUZE_GraphicsObject*> going;
  size_t place = 0;
  for (ObjectPosition position = cell.FirstPosition(); position; ++place) {
    VUZE_GraphicsObject* object = cell.NextObject(position);
    if (places.contains(place))
      going.push_back(object);
  }
  for (VUZE_GraphicsObject* object : going) {
    cut.log.NoteCut(*object, cell, *page.dict());
    cell.RemoveAt(object);
  }
  RequireOperandsReadAlike(cell, pattern.GetObjNum());
  RequireClipsGatheredAlike(cell, pattern.GetObjNum(), nullptr);
  if (!cell.DetachStream() || !WriteBack(cell, cut.resources))
    throw Refusal("a tiling pattern near a marker cannot be copied", pattern.GetObjNum());
  cut.log.NoteReplacement(pattern, cell.form_stream());
  std::shared_ptr<VUZE_Pattern> copy = page.document()->LoadPattern(cell.form_stream(), false);
  if (!copy)
    throw Refusal("a tiling pattern near a marker cannot be copied", pattern.GetObjNum());
  cut.patterns.copied_from[cell.form_stream()] = &pattern;
  return copy;
}

// An object of a cell that the cut took out of a copy, as it showed beside the areas nowhere, stays in the pattern
// that the page's other content paints with, and so in the file and in mutool's text, which takes a cell's text from
// every fill. Where none of that content shows it either, it goes: all of that content paints with one copy of the
// pattern without it, so that mutool, which draws a cell once for each pattern, lays those fills' cells out as before.
// The annotations' appearances count as such content too: they are drawn over the boxes, so all that they paint shows,
// and each that paints with such a pattern takes a stream of its own that paints with the copy.
void KeepTakenOutOfOtherUses(const PageCut& cut, const TilePhases& phases) {
  VUZE_Page& page = *cut.marked.page;
  std::map<VUZE_Stream*, std::set<size_t>, std::less<>> secret = cut.patterns.taken_out;
  const FirstBase first_base = [&phases](const VUZE_Stream* pattern, const CQX_AffineMatrix& to_page) {
    return phases.FirstBase(pattern, to_page);
  };
  HolderCutter(cut, page, {}, 0).JudgeOtherUses(secret, first_base, cut.marked.areas);
  const std::vector<Appearance> appearances = Appearances(page);
  std::vector<std::unique_ptr<VUZE_FormXObject>> parsed;
  for (const Appearance& appearance : appearances) {
    auto form = std::make_unique<VUZE_FormXObject>(*page.document(), page.page_resources(), *appearance.stream);
    form->ParseAll({.level = 1, .session = &cut.patterns.session});
    if (!form->IsComplete())
      RefuseIncomplete(*form);
    HolderCutter(cut, *form, appearance.to_page, 1).JudgeOtherUses(secret, first_base, {});
    parsed.push_back(std::move(form));
  }
  if (std::ranges::all_of(secret, [](const auto& entry) { return entry.second.empty(); }))
    return;
  HolderCutter(cut, page, {}, 0).RequireCellsShowNone(secret, first_base, cut.marked.areas);
  for (size_t i = 0; i < appearances.size(); ++i)
    HolderCutter(cut, *parsed[i], appearances[i].to_page, 1).RequireCellsShowNone(secret, first_base, {});
  std::map<const VUZE_Stream*, std::shared_ptr<VUZE_Pattern>> copies;
  for (const auto& [pattern, places] : secret) {
    if (!places.empty())
      copies.emplace(pattern, CopyWithout(cut, *pattern, places));
  }
  if (copies.empty())
    return;
  std::set<const VUZE_Stream*> repainted;
  static_cast<void>(HolderCutter(cut, page, {}, 0).RepaintOtherUses(copies, repainted));
  for (size_t i = 0; i < appearances.size(); ++i) {
    const Appearance& appearance = appearances[i];
    if (!HolderCutter(cut, *parsed[i], appearance.to_page, 1).RepaintAppearance(copies, repainted))
      continue;
    appearance.names->SetAtReference(appearance.key.AsView(), page.document()->GetStore(),
                                     parsed[i]->form_stream()->GetObjNum());
  }
  std::set<const VUZE_Stream*> seen;
  HolderCutter(cut, page, {}, 0).RefuseCellsThatPaintWith(copies, seen);
  for (size_t i = 0; i < appearances.size(); ++i)
    HolderCutter(cut, *parsed[i], appearances[i].to_page, 1).RefuseCellsThatPaintWith(copies, seen);
}

}  // namespace

bool RedactPage(MarkedPage& marked, const PaintOptions& options, ResourceUse& resources, CutLog& log) {
  VUZE_Page& page = *marked.page;
  RequireOperandsReadAlike(page, 0);
  if (!marked.index)
    marked.index = std::make_unique<AreaIndex>(marked.areas);
  const AreaIndex& areas = *marked.index;
  CutWork work;
  PatternWork patterns(ParseOptions().budget, [&work](uint64_t spent, uint32_t cell) {
    work.spent += spent;
    if (work.spent > kMaxCutWork)
      throw CutTooCostly(cell);
  });
  std::set<const VUZE_FormXObject*> written;
  const PageCut cut = {marked, areas, work, options, resources, log, patterns, written};
  const TilePhases phases = TilePhases::Of(page);
  if (HolderCutter(cut, page, {}, 0).RedactObjects() == CutResult::Failed)
    return false;
  const CQX_AffineMatrix identity;
  RequireClipsGatheredAlike(page, 0, &identity);
  if (!patterns.taken_out.empty())
    KeepTakenOutOfOtherUses(cut, phases);
  if (!phases.Keep(page, marked.areas, patterns.copied_from))
    return false;
  RemoveLinkAnnotations(marked, areas, log);
  page.dict()->RemoveAt("Thumb");
  return AddRedactionBox(page, marked.areas, options.color, resources) && WriteBack(page, resources);
}

}  // namespace redaction
