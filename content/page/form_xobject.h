#pragma once

#include <memory>

#include "content/page/content_holder.h"

struct ParseSession;
struct VUZE_ParserStates;
struct VUZE_TextPlace;

// What the d0 or d1 operator of a Type 3 glyph description gave, in thousandths of glyph space.
struct Type3GlyphMetrics {
  bool colored = true;
  bool resource_missing = false;
  int32_t width = 0;
  CQX_RectI box;  // Its top is the upper edge.
};

// How a form is entered. The defaults parse it on its own. Whatever is pointed to must outlive the parse.
struct FormParseArguments {
  const VUZE_ParserStates* initial_states = nullptr;
  CQX_AffineMatrix parent_matrix = {};
  // Filled when the parse ends.
  Type3GlyphMetrics* glyph = nullptr;
  // Filled when the parse ends, for a form drawn in a text block: where the form left mutool's text, which goes on
  // from there after it.
  VUZE_TextPlace* text_place = nullptr;
  // For a form of no matrix drawn in a text block while mutool gathers its text: set where mutool draws that text
  // within a form of another matrix that this one draws.
  bool* block_text_under_matrix = nullptr;
  ParseOptions options = {};
  int level = 0;
  // That of the content that draws the form.
  ParseSession* session = nullptr;
};

// The content of a form XObject or of a glyph description. Its objects lie in the space that the form's Matrix maps
// to, and are clipped to its BBox.
class VUZE_FormXObject final : public VUZE_ContentHolder {
 public:
  // Without Resources of its own, the form uses the parent's or else the page's.
  VUZE_FormXObject(VUZE_Document& document, VUZE_Dictionary* page_resources, VUZE_Stream& stream,
                   VUZE_Dictionary* parent_resources = nullptr);

  // A form that is being parsed or has been parsed is left alone, unless `clear_first` is set.
  void StartParse(const FormParseArguments& arguments = {}, bool clear_first = false);
  void ParseAll(const FormParseArguments& arguments = {}, bool clear_first = false);

  // Clones of all objects, over the same stream.
  std::unique_ptr<VUZE_FormXObject> Clone(bool copy_marks) const;
  // Moves this holder to a new, empty stream of the document with a copy of the dictionary, so that generating its
  // content leaves the other uses of the form alone. The content that draws it must then be generated too.
  [[nodiscard]] bool DetachStream();

  VUZE_Dictionary* parent_resources() const { return parent_resources_; }
  // In force where the form is drawn; all null when it was parsed on its own.
  const VUZE_GraphicStates& inherited_states() const { return inherited_states_; }

 private:
  VUZE_Dictionary* parent_resources_;
  VUZE_GraphicStates inherited_states_;
};
