#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include "content/page/generator/resource_name_map.h"
#include "content/page/objects/object_list.h"
#include "content/page/parser/parse_options.h"
#include "core/text/byte_string.h"

class IQX_Pause;
class VUZE_ContentLoader;
class VUZE_Dictionary;
class VUZE_Document;
class VUZE_Stream;

enum class ParseState : int32_t { NotParsed = 0, Parsing = 1, Parsed = 2, Failed = 3 };

// What the content uses, nested forms included.
struct ContentFlags {
  void Merge(const ContentFlags& nested);

  bool uses_blend_mode = false;  // Other than Normal and Multiply.
  bool has_transparency = false;
  bool uses_overprint = false;
  QxBlendMode highest_blend_mode = QxBlendMode::Normal;
};

// What made a parse lose content.
enum class ContentLoss : uint8_t {
  None,
  // Data that no decoder reads further, such as damaged Flate data.
  DamagedData,
  // An inline image that a content stream ends before its EI.
  CutOffInlineImage,
  // A filter that cannot be run, whose data is read as it is stored.
  PassedOverFilter,
  // Forms nested too deeply.
  TooDeep,
  // A stream that could not be read, or more content than the parse may take.
  Unreadable,
  // Content beyond another limit.
  Other,
};

// What a parse that reached the end could not turn into objects, and where: object numbers are 0 when unknown or
// direct.
struct ParseIssues {
  // Sets lost_content; lose content only through this.
  void NoteLoss(ContentLoss kind) {
    lost_content = true;
    if (loss == ContentLoss::None)
      loss = kind;
    losses |= 1u << static_cast<int>(kind);
  }
  // Whether content was lost, and only where data was damaged.
  bool LostOnlyDamagedData() const {
    return lost_content && losses == 1u << static_cast<int>(ContentLoss::DamagedData);
  }

  // A resource was absent or unusable, here or in a nested form. Viewers have nothing to draw for it either.
  bool missing_resource = false;
  // A font is there but does not load. Its text is laid out as Helvetica, and a viewer may draw it elsewhere.
  bool unusable_font = false;
  // Text that poppler shows follows, in its block, a ' or " in a font that the resources lack or before any font, which
  // poppler skipped: it stands on another line there than the objects have it.
  bool text_off_its_line = false;
  // Text follows, in its block and on its line, a path whose current point poppler took as its text position, where
  // mutool goes on from the text before it (`VUZE_TextObject::poppler_start`).
  bool text_at_path_point = false;
  // Text follows, in its block, a form drawn there that set or moved the text matrix, and no Tm after it: mutool shows
  // it by the matrix that the form left, poppler by that of the block. Where the two differ only by an offset, the
  // objects have the text where mutool shows it, and where poppler starts it (`VUZE_TextObject::poppler_start`);
  // else where poppler shows it.
  bool text_at_form_place = false;
  bool text_at_form_matrix = false;
  // Where the first text that clips so placed starts, in the holder's space: mutool gathers it in the text space that
  // the form left, poppler in the block's, and written in a block of its own it would clip by itself alone.
  std::optional<PointF> clipping_text_at_form_matrix_at;
  // Text shown in a block before a form drawn there, since the last cm or Q, which mutool draws under the form's matrix
  // and the CTM in force at the form, and poppler as it was shown: one differs from the other.
  bool text_under_form_matrix = false;
  // Where the first such text starts, in the holder's space.
  std::optional<PointF> text_under_form_matrix_at;
  // A form, path, image or shading drawn in a text block after text that clips. mutool clips the drawing by the text
  // gathered so far, which it then throws away, and gathers the block's clip anew after it; poppler draws it unclipped
  // and gathers on till the end of the block, or anew after a form that opens a block of its own. The objects hold
  // poppler's clip; content written from them changes in mutool but where a writer draws a path or shading in its
  // block again (VUZE_ObjectContext::clipping_block). Also set by a form drawn in a text block that
  // shows text that clips from the block's place (`clips_from_block_place`): the objects hold mutool's clip.
  bool drawn_in_clipping_block = false;
  // Where the block's text stands at the first such drawing, in the holder's space.
  PointF drawn_in_clipping_block_at;
  // Text that clips, shown by a form drawn in a text block, or a form it draws, outside a block of the form's own:
  // poppler adds it to the clip of the block that drew the form, mutool does not.
  bool clips_from_block_place = false;
  // The content, or a form that it draws, sets or moves the text matrix.
  bool moves_text = false;
  // Something that a viewer may draw is not among the objects: a stream or inline image that could not be read, or
  // content beyond a limit, such as forms nested too deeply. Writing the objects back would drop it.
  bool lost_content = false;
  // A nested form failed to parse or lost content.
  bool incomplete_form = false;
  // A matrix or point, here or in a nested form, that the content makes ordinary only through values beyond the range
  // of the floats that objects hold: what they draw would be elsewhere than in a viewer, or nowhere.
  bool imprecise_geometry = false;
  // An operator of this content, not of a nested form, has more or fewer operands than it takes, or one of another
  // type, which viewers read otherwise: mutool takes the first, with zeros for those missing or not numbers, and
  // poppler the last, or skips the operator or reads it otherwise again. Content written from the objects changes in
  // mutool, and where operands are missing, in poppler too.
  bool disputed_operands = false;
  // A word of this content begins like a number and is not one number of a sign, digits and a point, such as `1rg`,
  // `--2` or `2.5.5`, inside an array or dictionary or longer than 255 bytes: mutool takes it whole, as one number or
  // an unknown operator, or cuts it, and poppler splits it into numbers and a word. The objects hold poppler's
  // reading; content written from them changes in mutool. Elsewhere such a word is read both ways, and only the
  // operator whose readings then differ is noted, in `disputed_operands`, unless it carries both.
  bool disputed_words = false;
  // An operator of this content stands inside an array. poppler runs none there, and draws nothing after an array that
  // is left open; mutool drops the array, runs what follows or stops, which the objects do not follow.
  bool operator_in_array = false;

  // The first loss of content, and the stream in which it was met, or at which the parse stopped.
  ContentLoss loss = ContentLoss::None;
  // A bit for each kind of loss.
  uint32_t losses = 0;
  uint32_t loss_stream = 0;
  // The first font that does not load.
  uint32_t unusable_font_object = 0;
  // Of the first nested form that is not complete, the innermost form whose own content was lost, and how.
  uint32_t incomplete_form_object = 0;
  ContentLoss form_loss = ContentLoss::None;
};

// ISO 32000-1, 11.6.6.
struct TransparencyGroup {
  bool is_group = false;
  bool isolated = false;
  bool knockout = false;
  ColorSpaceRef color_space;
};

// The objects that a page or a form draws, with the resources that its content names. A holder and its objects
// belong to one thread at a time, and must be gone before their document is.
class VUZE_ContentHolder : public CQX_Object {
 public:
  using NameSet = std::set<CQX_ByteString, std::less<>>;

  VUZE_ContentHolder(const VUZE_ContentHolder&) = delete;
  VUZE_ContentHolder& operator=(const VUZE_ContentHolder&) = delete;

  // The value in the dictionary or the nearest of its ancestors that has one.
  static VUZE_Object* LookupInherited(VUZE_Dictionary* dict, CQX_ByteStringView key);

  VUZE_Document* document() const { return document_; }
  // The page's dictionary, or that of the form's stream.
  VUZE_Dictionary* dict() const { return dict_; }
  // Null for a page.
  VUZE_Stream* form_stream() const { return form_stream_; }
  VUZE_Dictionary* page_resources() const { return page_resources_; }
  // May be inherited or, for a form, borrowed from the content that draws it. Null when there are none.
  VUZE_Dictionary* resources() const { return resources_; }
  // A tiling pattern without resources of its own: neither viewer finds a name that its content uses in those that it
  // borrows here, and mutool shows its text in Times-Roman.
  bool FindsNoName() const;
  // Makes a dictionary of the document the holder's "Resources". Generated content enters there all that it names.
  void SetResources(VUZE_Dictionary& indirect_resources);
  const TransparencyGroup& group() const { return group_; }

  const PageObjectList& objects() const { return objects_; }
  size_t ObjectCount() const { return objects_.size(); }
  ObjectPosition FirstPosition() const { return objects_.first(); }
  ObjectPosition LastPosition() const { return objects_.last(); }
  // Each answers the object at the position, null for none; the first two move the position on.
  VUZE_GraphicsObject* NextObject(ObjectPosition& position) const;
  VUZE_GraphicsObject* PrevObject(ObjectPosition& position) const;
  VUZE_GraphicsObject* ObjectAt(ObjectPosition position) const { return position; }
  // A null position puts the object first.
  ObjectPosition InsertAfter(ObjectPosition position, std::unique_ptr<VUZE_GraphicsObject> object) {
    return objects_.InsertAfter(position, std::move(object));
  }
  ObjectPosition Append(std::unique_ptr<VUZE_GraphicsObject> object) {
    return InsertAfter(LastPosition(), std::move(object));
  }
  void RemoveAt(ObjectPosition position) { objects_.Take(position); }
  // Also forgets the parse.
  void ClearObjects();
  // All zeros when nothing is drawn.
  CQX_RectF ComputeBBox() const;

  void ContinueParse(IQX_Pause* pause);
  ParseState parse_state() const { return parse_state_; }
  bool IsFullyParsed() const { return parse_state_ == ParseState::Parsed; }
  // Whether the objects, and those of every nested form, are all that the content draws.
  bool IsComplete() const {
    return IsFullyParsed() && !issues.lost_content && !issues.incomplete_form && !issues.imprecise_geometry;
  }

  // Notes a decoded name that the content uses.
  void RecordName(CQX_ByteStringView name);
  // After a parse, every name in the content; after generating, the resource names that were written. Neither holds
  // the names of nested forms.
  const NameSet& used_names() const { return used_names_; }
  void ClearUsedNames() { used_names_.clear(); }
  ResourceNameMap& resource_names() { return resource_names_; }

  int32_t text_block_number() const { return text_block_number_; }
  void BeginTextBlock() { ++text_block_number_; }

  ContentFlags content_flags;
  ParseIssues issues;

 protected:
  VUZE_ContentHolder();
  ~VUZE_ContentHolder();

  void LoadTransparencyGroup();
  // Has `start` start a new loader, unless a parse is under way or has succeeded.
  void BeginParse(bool clear_first, const std::function<void(VUZE_ContentLoader&)>& start);

  VUZE_Document* document_ = nullptr;
  VUZE_Dictionary* dict_ = nullptr;
  VUZE_Stream* form_stream_ = nullptr;
  VUZE_Dictionary* page_resources_ = nullptr;
  VUZE_Dictionary* resources_ = nullptr;
  TransparencyGroup group_;
  ParseState parse_state_ = ParseState::NotParsed;

 private:
  NameSet used_names_;
  ResourceNameMap resource_names_;
  PageObjectList objects_;
  std::unique_ptr<VUZE_ContentLoader> loader_;
  int32_t text_block_number_ = -1;
};
