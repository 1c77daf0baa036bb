/*
 * Keeps the clips and marked-content sequences that are open in the output in step with the object
 * written next. Both lie on one stack of levels, so that they nest: closing a mark also closes the
 * clips opened inside it. A clip is a chain of elements linked from the innermost outwards. Going
 * from one clip to another closes levels back to what the chains share, then writes the missing
 * elements from the outermost in.
 */
#include "content/page/generator/nesting_writer.h"

#include "content/page/generator/path_writer.h"
#include "document/syntax/names.h"
#include "document/syntax/serializer.h"

namespace content {
namespace {

using Clip = const VUZE_ClipPathData*;

// ISO 32000-1, table C.1, allows 28 q levels, and objects need a few of their own. Beyond this, clips share a level.
constexpr size_t kMaxClipLevels = 20;

uint32_t DepthOf(Clip clip) {
  return clip ? clip->depth : 0;
}

// The longest chain that both clips begin with.
Clip CommonClip(Clip a, Clip b) {
  // Clips are compared by identity. For the chains A-B-C and A-D, C gives way to B, D to A and
  // then B to A, where they meet. Chains that share nothing meet at null.
  while (a != b) {
    Clip& deeper = DepthOf(a) > DepthOf(b) ? a : b;
    deeper = deeper->outer.Get();
  }
  return a;
}

const VUZE_ContentMarkItem* MarkAt(const VUZE_GraphicsObject& object, size_t depth) {
  return object.marks() && depth < object.marks()->items().size() ? object.marks()->items()[depth].get() : nullptr;
}

}  // namespace

void NestingWriter::Enter(const VUZE_GraphicsObject& object) {
  SettleTextClip();
  CloseMarks(object);
  OpenMarks(object);
  OpenClip(object.clip_path().Get());
}

void NestingWriter::CloseAll() {
  SettleTextClip();
  while (!levels_.empty())
    CloseLevel();
}

// OpenTextClip does not check the limit itself.
bool NestingWriter::CanOpenTextClip() const {
  return levels_.size() < kMaxClipLevels;
}

void NestingWriter::OpenTextClip(Clip made) {
  states_.PushState();
  levels_.push_back({CurrentClip(), false});
  // Until the text object ends, the level keeps the clip from before, as text clips take effect
  // only at ET. A null clip here still means that a level is pending, one to be closed again.
  pending_text_clip_ = made;
}

void NestingWriter::SettleTextClip() {
  if (!pending_text_clip_ || texts_.IsOpen())
    return;
  if (const Clip made = *std::exchange(pending_text_clip_, std::nullopt))
    levels_.back().clip = made;
  else
    CloseLevel();
}

void NestingWriter::CloseLevel() {
  if (levels_.back().is_mark) {
    out_ << "EMC ";
    open_marks_.pop_back();
  } else {
    states_.PopState();
  }
  levels_.pop_back();
}

void NestingWriter::CloseMarks(const VUZE_GraphicsObject& object) {
  size_t shared = 0;
  while (shared < open_marks_.size() && open_marks_[shared] == MarkAt(object, shared))
    ++shared;
  while (open_marks_.size() > shared)
    CloseLevel();
}

void NestingWriter::OpenMarks(const VUZE_GraphicsObject& object) {
  while (const VUZE_ContentMarkItem* mark = MarkAt(object, open_marks_.size())) {
    // A clip opened inside the sequence must end with it, so one that is shared with neighbours is
    // opened before the mark.
    OpenClip(ClipAroundMark(object, open_marks_.size()));
    WriteMark(*mark);
    levels_.push_back({CurrentClip(), true});
    open_marks_.push_back(mark);
  }
}

// What all objects of the sequence are clipped by, as far as an object before or after it is too.
Clip NestingWriter::ClipAroundMark(const VUZE_GraphicsObject& first, size_t depth) const {
  const VUZE_GraphicsObject* object = &first;
  Clip common = first.clip_path().Get();
  // Consecutive objects with the same clip are compared only once.
  for (Clip last = common; object && MarkAt(*object, depth) == MarkAt(first, depth);
       object = PageObjectList::Next(object)) {
    if (std::exchange(last, object->clip_path().Get()) != object->clip_path().Get())
      common = CommonClip(common, last);
  }
  const Clip before = CommonClip(common, CurrentClip());
  const Clip after = object ? CommonClip(common, object->clip_path().Get()) : nullptr;
  return DepthOf(before) > DepthOf(after) ? before : after;
}

void NestingWriter::WriteMark(const VUZE_ContentMarkItem& mark) {
  out_ << '/' << PDF_NameEncode(mark.tag()) << ' ';
  if (!mark.parameter())
    out_ << "BMC ";
  else if (mark.owns_parameter())
    PDF_SerializeObject(out_, mark.parameter()) << " BDC ";
  else
    out_.AppendResource(*mark.parameter(), ResourceType::Properties) << " BDC ";
}

Clip NestingWriter::CloseClip(Clip target) {
  const Clip kept = CommonClip(CurrentClip(), target);
  // Where clips share a level, this can close more than asked, and the current clip then ends up
  // outside the kept one. OpenClip writes the elements between them again.
  while (DepthOf(CurrentClip()) > DepthOf(kept))
    CloseLevel();
  return kept;
}

void NestingWriter::OpenClip(Clip target) {
  const Clip before = CurrentClip();
  const Clip kept = CloseClip(target);
  // Content that has returned to a clip tends to do so again, which must not cost writing that clip anew each time.
  const Clip returned_to = kept != before ? kept : nullptr;
  std::vector<Clip> elements;
  for (Clip element = target; element != CurrentClip(); element = element->outer.Get())
    elements.push_back(element);
  for (auto element = elements.rbegin(); element != elements.rend(); ++element) {
    // A mark's level must not be overwritten, so a clip right inside a mark gets its own level
    // even beyond the limit. So does a clip directly inside the one returned to: its next sibling
    // then closes that single level and writes only itself.
    if (levels_.size() < kMaxClipLevels || levels_.back().is_mark || (returned_to && CurrentClip() == returned_to)) {
      states_.PushState();
      levels_.emplace_back();
    }
    levels_.back() = {*element, false};
    WriteClipElement(**element);
  }
}

void NestingWriter::WriteClipElement(const VUZE_ClipPathData& element) {
  if (element.IsText()) {
    texts_.WriteClipTexts(element.texts);
  } else if (!element.path || element.path->IsEmpty()) {
    // An empty path must still clip everything away, and a single point encloses no area.
    out_ << "0 0 m W n ";
  } else {
    WritePath(out_, *element.path);
    out_ << (element.fill_type == FillType::Winding ? "W n " : "W* n ");
  }
}

}  // namespace content
