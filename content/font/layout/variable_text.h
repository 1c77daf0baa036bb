#pragma once

#include <utility>
#include <vector>

#include "content/font/layout/text_iterator.h"
#include "content/font/layout/typeset.h"
#include "core/geometry/affine_matrix.h"
#include "core/memory/object.h"
#include "core/text/string_view.h"

// A text laid out in a rectangle, the plate, as form fields show it (ISO 32000-1, 12.7.3.3). Set it up, Prepare, load
// or edit the text, and lay it out; positions and line numbers are those of the last layout. A place that does not
// exist stands for the nearest that does.
class VUZE_VariableText : public CQX_Object {
 public:
  VUZE_VariableText() = default;
  VUZE_VariableText(const VUZE_VariableText&) = delete;
  VUZE_VariableText& operator=(const VUZE_VariableText&) = delete;

  // The provider is borrowed. Answers the one before.
  IPDF_VariableText_Provider* AttachProvider(IPDF_VariableText_Provider* provider) {
    return std::exchange(settings_.provider, provider);
  }
  VUZE_VariableText_Iterator& Iterator() { return iterator_; }

  void SetPlate(const CQX_RectF& plate) { settings_.plate = plate; }
  void SetAlignment(TextAlignment alignment) { settings_.alignment = alignment; }
  // For these three, 0 means none.
  void SetPasswordChar(QxWChar character) { settings_.password_char = character; }
  void SetMaxChars(int count) { max_chars_ = count; }
  void SetCombCells(int count) { settings_.comb_cells = count; }
  void SetCharSpace(float space) { settings_.char_space = space; }
  void SetHorizontalScale(int percent) { settings_.horizontal_scale = percent; }
  void SetMultiLine(bool multi_line) { multi_line_ = multi_line; }
  void SetWordWrap(bool wrap) { settings_.word_wrap = wrap; }
  void SetAutoFontSize(bool automatic) { auto_font_size_ = automatic; }
  // Keeps an automatic size at 12 or below.
  void SetAutoFontSizeCap(bool capped) { auto_font_size_capped_ = capped; }
  void SetFontSize(float size) { settings_.font_size = size; }
  void SetLineLeading(float leading) { settings_.line_leading = leading; }
  void SetRichText(bool rich) { settings_.rich_text = rich; }

  const CQX_RectF& Plate() const { return settings_.plate; }
  TextAlignment Alignment() const { return settings_.alignment; }
  QxWChar PasswordChar() const { return settings_.password_char; }
  int MaxChars() const { return max_chars_; }
  int CombCells() const { return settings_.comb_cells; }
  float CharSpace() const { return settings_.char_space; }
  int HorizontalScale() const { return settings_.horizontal_scale; }
  bool IsMultiLine() const { return multi_line_; }
  float FontSize() const { return settings_.font_size; }
  bool IsRichText() const { return settings_.rich_text; }

  // variable_text.cpp
  void Prepare();
  bool IsPrepared() const { return !sections_.empty(); }
  void ClearSections();
  void LayoutAll() { LayoutRange({FirstPlace(), LastPlace()}); }
  // Sections after the range are only moved.
  void LayoutRange(const CPVT_PlaceRange& range);
  // In the plate's space.
  CQX_RectF ContentRect() const { return ToOutside(content_); }

  // variable_text_editing.cpp. Styles may be null, and matter only in rich text. An insertion answers the place after
  // what it inserted, or its argument when the text is full; a deletion answers where the deleted text was.
  void LoadText(CQX_WideStringView text, int charset, const CPVT_SectionStyle* section_style = nullptr,
                const CPVT_WordStyle* word_style = nullptr);
  CPVT_Place InsertChar(const CPVT_Place& place, QxWChar character, int charset, const CPVT_WordStyle* style = nullptr);
  CPVT_Place InsertBreak(const CPVT_Place& place, const CPVT_SectionStyle* section_style = nullptr,
                         const CPVT_WordStyle* word_style = nullptr);
  // Stops at the first character that is refused, as a line break is in a single line.
  CPVT_Place InsertText(CPVT_Place place, CQX_WideStringView text, int charset,
                        const CPVT_SectionStyle* section_style = nullptr, const CPVT_WordStyle* word_style = nullptr);
  CPVT_Place DeleteRange(const CPVT_PlaceRange& range);
  CPVT_Place DeleteChar(const CPVT_Place& place);
  CPVT_Place DeleteCharBefore(const CPVT_Place& place);
  // The characters and the breaks between sections.
  int TotalWords() const { return word_count_ + SectionCount() - 1; }

  // variable_text_places.cpp
  CPVT_Place FirstPlace() const { return IsPrepared() ? CPVT_Place{0, 0} : CPVT_Place(); }
  CPVT_Place LastPlace() const { return IsPrepared() ? SectionEndPlace({SectionCount() - 1}) : CPVT_Place(); }
  // These stop at both the end of a line and the start of the next.
  CPVT_Place PrevPlace(const CPVT_Place& place) const;
  CPVT_Place NextPlace(const CPVT_Place& place) const;
  CPVT_Place PlaceAtPoint(PointF point) const;
  CPVT_Place PlaceAbove(const CPVT_Place& place, PointF point) const;
  CPVT_Place PlaceBelow(const CPVT_Place& place, PointF point) const;
  CPVT_Place LineStartPlace(const CPVT_Place& place) const { return {place.section, place.line}; }
  CPVT_Place LineEndPlace(const CPVT_Place& place) const;
  CPVT_Place SectionStartPlace(const CPVT_Place& place) const { return {place.section, 0}; }
  CPVT_Place SectionEndPlace(const CPVT_Place& place) const;
  // Turns the start of a wrapped line into the end of the line before, and finds the line from the word.
  void NormalizePlace(CPVT_Place& place) const;
  // Moves off the start of a wrapped line; other places stay.
  CPVT_Place ShiftLineStart(const CPVT_Place& place, bool backwards) const;
  // An index counts the characters and section breaks before a place.
  int PlaceToIndex(CPVT_Place place) const;
  CPVT_Place IndexToPlace(int index) const;

 private:
  friend class VUZE_VariableText_Iterator;

  int SectionCount() const { return static_cast<int>(sections_.size()); }
  bool HasSection(const CPVT_Place& place) const { return place.section >= 0 && place.section < SectionCount(); }
  // Null when there is no such line.
  const CPVT_LineMetrics* LineAt(const CPVT_Place& place) const;
  std::optional<CPVT_Place> LineBefore(const CPVT_Place& place) const;
  std::optional<CPVT_Place> LineAfter(const CPVT_Place& place) const;
  CPVT_Place PlaceAfterWord(int section, int word) const;
  CPVT_Place PlaceInLine(const CPVT_Place& line, float outside_x) const;
  PointF ToOutside(const CSection& section, float x, float y) const;
  CQX_RectF ToOutside(const CQX_RectF& rect) const;

  float AutoFontSize();
  bool Overflows(float font_size);
  CQX_RectF LayoutSections(int first, int last);

  bool IsFull(int count) const;
  CSection MakeSection(const CPVT_SectionStyle* section_style, const CPVT_WordStyle* word_style) const;

  TextSettings settings_;
  int max_chars_ = 0;
  bool multi_line_ = false;
  bool auto_font_size_ = false;
  bool auto_font_size_capped_ = false;

  std::vector<CSection> sections_;
  int word_count_ = 0;
  CQX_RectF content_;
  VUZE_VariableText_Iterator iterator_{*this};
};
