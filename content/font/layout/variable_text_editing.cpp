#include <algorithm>

#include "content/font/layout/variable_text.h"

namespace {

// Takes the first character off the text: a tab as a space, and any form of line end as one line feed.
QxWChar TakeCharacter(CQX_WideStringView& text, bool multi_line) {
  const QxWChar character = text.front();
  text.remove_prefix(1);
  if (character != '\r' && character != '\n')
    return character == '\t' ? ' ' : character;
  if (multi_line && text.starts_with(character == '\r' ? QX_WIDE('\n') : QX_WIDE('\r')))
    text.remove_prefix(1);
  return '\n';
}

}  // namespace

bool VUZE_VariableText::IsFull(int count) const {
  return (max_chars_ > 0 && count >= max_chars_) || (settings_.comb_cells > 0 && count >= settings_.comb_cells);
}

CSection VUZE_VariableText::MakeSection(const CPVT_SectionStyle* section_style,
                                        const CPVT_WordStyle* word_style) const {
  CSection section;
  if (settings_.rich_text && section_style)
    section.style = *section_style;
  if (settings_.rich_text && word_style)
    section.word_style = *word_style;
  return section;
}

void VUZE_VariableText::LoadText(CQX_WideStringView text, int charset, const CPVT_SectionStyle* section_style,
                                 const CPVT_WordStyle* word_style) {
  if (!IsPrepared())
    return;
  CPVT_Place place = DeleteRange({FirstPlace(), LastPlace()});
  if (settings_.rich_text)
    sections_.front() = MakeSection(section_style, word_style);
  for (int count = 0; !text.empty() && !IsFull(count); ++count) {
    const QxWChar character = TakeCharacter(text, multi_line_);
    place = character == '\n' ? InsertBreak(place, section_style, word_style)
                              : InsertChar(place, character, charset, word_style);
  }
}

CPVT_Place VUZE_VariableText::InsertText(CPVT_Place place, CQX_WideStringView text, int charset,
                                         const CPVT_SectionStyle* section_style, const CPVT_WordStyle* word_style) {
  while (!text.empty()) {
    const QxWChar character = TakeCharacter(text, multi_line_);
    const CPVT_Place next = character == '\n' ? InsertBreak(place, section_style, word_style)
                                              : InsertChar(place, character, charset, word_style);
    if (std::exchange(place, next) == next)
      break;
  }
  return place;
}

CPVT_Place VUZE_VariableText::InsertChar(const CPVT_Place& place, QxWChar character, int charset,
                                         const CPVT_WordStyle* style) {
  if (!IsPrepared() || IsFull(TotalWords()))
    return place;
  CPVT_WordInfo word = {.character = character, .charset = charset, .font_index = settings_.DefaultFontIndex()};
  if (settings_.provider && !settings_.password_char)
    word.font_index = settings_.provider->FontIndexForChar(character, charset, word.font_index);

  CPVT_Place after = place;
  NormalizePlace(after);
  ++after.word;
  std::vector<CPVT_WordInfo>& words = sections_[after.section].words;
  if (settings_.rich_text) {
    CPVT_WordStyle own = style ? *style : CPVT_WordStyle();
    own.font_index = word.font_index;
    const CPVT_WordInfo* before = after.word > 0 ? &words[after.word - 1] : nullptr;
    if (before && before->style && *before->style == own)
      word.style = before->style;
    else
      word.style.Emplace(own);
  }
  words.insert(words.begin() + after.word, word);
  ++word_count_;
  return after;
}

CPVT_Place VUZE_VariableText::InsertBreak(const CPVT_Place& place, const CPVT_SectionStyle* section_style,
                                          const CPVT_WordStyle* word_style) {
  if (!IsPrepared() || !multi_line_ || IsFull(TotalWords()))
    return place;
  CPVT_Place at = place;
  NormalizePlace(at);
  CSection added = MakeSection(section_style, word_style);
  std::vector<CPVT_WordInfo>& words = sections_[at.section].words;
  added.words.assign(words.begin() + (at.word + 1), words.end());
  words.resize(at.word + 1);
  sections_.insert(sections_.begin() + at.section + 1, std::move(added));
  return {at.section + 1, 0};
}

CPVT_Place VUZE_VariableText::DeleteRange(const CPVT_PlaceRange& range) {
  auto [begin, end] = range;
  NormalizePlace(begin);
  NormalizePlace(end);
  if (!IsPrepared() || end <= begin)
    return begin;

  const auto first = sections_.begin() + begin.section, last = sections_.begin() + end.section;
  for (auto section = first; section <= last; ++section)
    word_count_ -= section->WordCount();
  const std::vector<CPVT_WordInfo> tail(last->words.begin() + (end.word + 1), last->words.end());
  first->words.resize(begin.word + 1);
  first->words.insert(first->words.end(), tail.begin(), tail.end());
  word_count_ += first->WordCount();
  sections_.erase(first + 1, last + 1);
  return begin;
}

CPVT_Place VUZE_VariableText::DeleteChar(const CPVT_Place& place) {
  return DeleteRange({place, IndexToPlace(PlaceToIndex(place) + 1)});
}

CPVT_Place VUZE_VariableText::DeleteCharBefore(const CPVT_Place& place) {
  return DeleteRange({IndexToPlace(PlaceToIndex(place) - 1), place});
}
