#include "redaction/cut/page_cut.h"

#include <algorithm>
#include <map>
#include <set>

#include "font/form/form_ap_generator.h"
#include "pdf/document/document.h"
#include "pdf/page/generator/content_generator.h"
#include "pdf/page/objects/form_object.h"
#include "redaction/cut/box.h"
#include "redaction/cut/path_cut.h"
#include "redaction/cut/pattern_cut.h"
#include "redaction/cut/text_cut.h"
#include "redaction/geometry/finite.h"

namespace redaction {
namespace {

constexpr int kMaxFormDepth = 45;

// What the cutters of one page and of all its forms share.
struct PageCut {
  const MarkedPage& marked;
  const PaintOptions& options;
  ResourceUse& resources;
  CutLog& log;
  PatternWork& patterns;
};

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
      : page_(page), holder_(holder), at_{{}, to_page}, depth_(depth), placements_(placements) {}

  CutResult RedactObjects() {
    if (!holder_.IsComplete() || holder_.issues.unusable_font || depth_ > kMaxFormDepth)
      return CutResult::Failed;
    RequireFinite(at_.to_page);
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
      if (placements_ && !TakePlacement(object, changed))
        continue;
      for (const CutResult result : {RedactClip(object), RedactObject(object)}) {
        if (result == CutResult::Failed)
          return result;
        changed |= result == CutResult::Changed;
      }
    }
    return changed ? CutResult::Changed : CutResult::Untouched;
  }

 private:
  // Whether any area is near the rectangle of the holder's space. Those that are, are in `at_` afterwards.
  bool SelectAreas(const CQX_RectF& rect) {
    const CQX_RectF on_page = at_.to_page.MapRect(rect);
    RequireFinite(on_page);
    at_.areas.clear();
    for (const CRedactionArea& area : page_.marked.areas) {
      if (RectsMeet(on_page, area.page_bounds) && area.Meets(rect, at_.to_page))
        at_.areas.push_back(&area);
    }
    return !at_.areas.empty();
  }

  CutResult RedactObject(VUZE_GraphicsObject& object) {
    if (auto* form = object.As<VUZE_FormObject>())
      return RedactFormObject(*form);
    if (const auto* text = object.As<VUZE_TextObject>())
      return Replace(object, CutText(*text));
    if (depth_ == 0 && page_.marked.filling_markers.contains(&object))
      return Replace(object, Remains<VUZE_PathObject>(std::in_place));
    if (!SelectAreas(object.bbox))
      return CutResult::Untouched;
    if (const auto* path = object.As<VUZE_PathObject>())
      return Replace(object, RedactPathObject(*path, at_));
    if (auto* image = object.As<VUZE_ImageObject>())
      return RedactImage(*image);
    return CutResult::Untouched;
  }

  Remains<VUZE_TextObject> CutText(const VUZE_TextObject& text) {
    return SelectAreas(TextReach(text)) ? RedactTextObject(text, at_) : std::nullopt;
  }

  template <class Kind>
  CutResult Replace(VUZE_GraphicsObject& object, Remains<Kind> remains) {
    if (!remains)
      return CutResult::Untouched;
    NoteCut(object);
    ObjectPosition position = &object;
    for (std::unique_ptr<Kind>& piece : *remains)
      position = holder_.InsertAfter(position, std::move(piece));
    holder_.RemoveAt(&object);
    return CutResult::Changed;
  }

  CutResult RedactImage(VUZE_ImageObject& object) {
    const ResourceRef<VUZE_ImageXObject> old_image = object.image;
    const CutResult result = RedactImageObject(object, holder_, at_, page_.options);
    if (result == CutResult::Changed) {
      NoteCut(object);
      page_.log.NoteReplacement(*old_image->stream(), object.image ? object.image->stream() : nullptr);
      if (!object.image)
        holder_.RemoveAt(&object);
    }
    return result;
  }

  // Whether the object of a cell is cut at a position, which is then in `at_`. One that goes whole goes here.
  bool TakePlacement(VUZE_GraphicsObject& object, bool& changed) {
    const auto found = placements_->find(&object);
    if (found == placements_->end())
      return false;
    if (!found->second) {
      NoteCut(object);
      holder_.RemoveAt(&object);
      changed = true;
      return false;
    }
    RequireFinite(*found->second);
    // A clip that is cut at one position is not the cut at another.
    if (at_.to_page != *found->second)
      cut_clips_.clear();
    at_.to_page = *found->second;
    return true;
  }

  // The form's own box is no reason to skip it: text that its BBox hides can still be extracted.
  CutResult RedactFormObject(VUZE_FormObject& object) {
    if (!object.form)
      return CutResult::Untouched;
    const CutResult result = RedactForm(*object.form, object.matrix * at_.to_page, nullptr);
    if (result == CutResult::Changed)
      NoteCut(object);
    return result;
  }

  // A form or cell that changes gets a stream of its own, so that its other uses keep theirs.
  CutResult RedactForm(VUZE_FormXObject& form, const CQX_AffineMatrix& to_page, const CellPlacements* placements) {
    const CutResult result = HolderCutter(page_, form, to_page, depth_ + 1, placements).RedactObjects();
    if (result != CutResult::Changed)
      return result;
    const VUZE_Stream& old_stream = *form.form_stream();
    if (!form.DetachStream() || !WriteBack(form, page_.resources))
      return CutResult::Failed;
    page_.log.NoteReplacement(old_stream, form.form_stream());
    return CutResult::Changed;
  }

  // Text that clips is written back with the clip, and can be extracted like any other.
  CutResult RedactClip(VUZE_GraphicsObject& object) {
    if (object.clip_path.TextCount() == 0)
      return CutResult::Untouched;
    const VUZE_ClipPathRef original = object.clip_path;
    VUZE_ClipPathRef clip;
    bool changed = false;
    for (const VUZE_ClipPathData* element : original.Elements()) {
      // Objects whose clips shared an element share its cut form too, so that it is written once.
      auto [known, is_new] = cut_clips_.try_emplace(element, CutClip{original, clip, changed});
      if (is_new && !AppendCutElement(*element, known->second))
        return CutResult::Failed;
      clip = known->second.result;
      changed = known->second.changed;
    }
    object.clip_path = clip;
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
  const int depth_;
  const CellPlacements* placements_;
  std::map<const VUZE_ClipPathData*, CutClip> cut_clips_;
};

void RemoveLinkAnnotations(const MarkedPage& marked, CutLog& log) {
  const VUZE_FormAPGenerator annotations(*marked.page, true);
  std::set<const VUZE_Object*> links;
  for (const VUZE_AnnotEntry& entry : annotations.entries()) {
    const auto overlaps = [&](const CRedactionArea& area) {
      CQX_RectF common = area.matrix.MapRect(entry.NormalRect());
      common.Intersect(area.box);
      return !common.IsEmpty();
    };
    if (entry.SubtypeName() == "Link" && std::ranges::any_of(marked.areas, overlaps)) {
      log.NoteDeletion(entry.dict());
      links.insert(&entry.dict());
    }
  }
  // A reference to a deleted annotation makes some viewers take the file for damaged.
  VUZE_Array* listed = marked.page->dict()->GetArray("Annots");
  for (size_t i = listed ? listed->size() : 0; i-- > 0;) {
    if (links.contains(listed->GetElementValue(i)))
      listed->RemoveAt(i);
  }
}

}  // namespace

bool RedactPage(MarkedPage& marked, const PaintOptions& options, ResourceUse& resources, CutLog& log) {
  VUZE_Page& page = *marked.page;
  PatternWork patterns(ParseOptions().budget);
  const PageCut cut = {marked, options, resources, log, patterns};
  if (HolderCutter(cut, page, {}, 0).RedactObjects() == CutResult::Failed)
    return false;
  RemoveLinkAnnotations(marked, log);
  page.dict()->RemoveAt("Thumb");
  const auto add_box = [&](const CRedactionArea& area) { return AddRedactionBox(page, area, options.color); };
  return std::ranges::all_of(marked.areas, add_box) && WriteBack(page, resources);
}

}  // namespace redaction
