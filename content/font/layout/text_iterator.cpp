/*
 * Moves a place through a laid-out text and exchanges records with it at that place. The stepping
 * methods get a candidate place from the text and leave it to StepTo to accept it; the reading and
 * writing methods work on wherever the place then is. Records are copies, so a change to one
 * reaches the text only through WriteWord or WriteSection, which take over nothing but styles.
 */
#include "content/font/layout/text_iterator.h"

#include "content/font/layout/variable_text.h"

void VUZE_VariableText_Iterator::MoveToIndex(int index) {
  place_ = text_.IndexToPlace(index);
}

// A candidate equal to the current place counts as the end, so loops over the stepping methods
// stop there. On false the place has not moved.
bool VUZE_VariableText_Iterator::StepTo(const std::optional<CPVT_Place>& place) {
  if (!place || *place == place_ || !text_.HasSection(*place))
    return false;
  place_ = *place;
  return true;
}

bool VUZE_VariableText_Iterator::NextWord() {
  return StepTo(text_.NextPlace(place_));
}

bool VUZE_VariableText_Iterator::PrevWord() {
  return StepTo(text_.PrevPlace(place_));
}

bool VUZE_VariableText_Iterator::NextLine() {
  return StepTo(text_.LineAfter(place_));
}

bool VUZE_VariableText_Iterator::PrevLine() {
  return StepTo(text_.LineBefore(place_));
}

bool VUZE_VariableText_Iterator::NextSection() {
  return text_.HasSection(place_) && StepTo(CPVT_Place{place_.section + 1, 0});
}

// From section 0 this proposes section -1, which is left to the HasSection test in StepTo to turn
// down.
bool VUZE_VariableText_Iterator::PrevSection() {
  return text_.HasSection(place_) && StepTo(CPVT_Place{place_.section - 1, 0});
}

// Null where the place has no line or its word index is outside the section, as at a place before
// the first word. The pointer leads into the text's own words, so writing through it changes the
// text.
CPVT_WordInfo* VUZE_VariableText_Iterator::Word() const {
  if (!text_.LineAt(place_) || place_.word < 0 || place_.word >= text_.sections_[place_.section].WordCount())
    return nullptr;
  return &text_.sections_[place_.section].words[place_.word];
}

std::optional<CPVT_WordRecord> VUZE_VariableText_Iterator::ReadWord() const {
  const CPVT_WordInfo* word = Word();
  if (!word)
    return std::nullopt;
  WordMetrics metrics = text_.settings_.Measure(*word);
  // The width in the record includes the extra space: 6 with 2 extra is reported as 8.
  metrics.width += word->extra_space;
  // Words and lines are stored relative to their section; records carry positions converted by
  // ToOutside.
  const PointF origin = text_.ToOutside(text_.sections_[place_.section], word->x, word->y);
  return CPVT_WordRecord{word->character, word->charset, place_,
                         origin,          metrics,       word->style ? *word->style : CPVT_WordStyle()};
}

std::optional<CPVT_LineRecord> VUZE_VariableText_Iterator::ReadLine() const {
  const CPVT_LineMetrics* line = text_.LineAt(place_);
  if (!line)
    return std::nullopt;
  const PointF origin = text_.ToOutside(text_.sections_[place_.section], line->x, line->y);
  return CPVT_LineRecord{
      text_.LineStartPlace(place_), text_.LineEndPlace(place_), origin, line->width, line->ascent, line->descent};
}

std::optional<CPVT_SectionRecord> VUZE_VariableText_Iterator::ReadSection() const {
  if (!text_.HasSection(place_))
    return std::nullopt;
  const CSection& section = text_.sections_[place_.section];
  return CPVT_SectionRecord{text_.SectionStartPlace(place_), text_.ToOutside(section.rect),
                            section.style.value_or(CPVT_SectionStyle()), section.word_style.value_or(CPVT_WordStyle())};
}

// Replaces the style only of a word that already has one, and only if it differs. True means that
// there is a word here, not that it was changed; the record's character and metrics are ignored.
bool VUZE_VariableText_Iterator::WriteWord(const CPVT_WordRecord& record) {
  CPVT_WordInfo* word = Word();
  if (word && word->style && *word->style != record.style)
    word->style.GetWritable() = record.style;
  return word != nullptr;
}

bool VUZE_VariableText_Iterator::WriteSection(const CPVT_SectionRecord& record) {
  if (!text_.HasSection(place_))
    return false;
  CSection& section = text_.sections_[place_.section];
  // A section without a style of its own stays without one, although ReadSection reports a default
  // for it. The record's rectangle is not written back.
  if (section.style)
    section.style = record.style;
  if (section.word_style)
    section.word_style = record.word_style;
  return true;
}
