#include <algorithm>

#include "content/font/layout/variable_text.h"

const CPVT_LineMetrics* VUZE_VariableText::LineAt(const CPVT_Place& place) const {
  if (!HasSection(place) || place.line < 0 || place.line >= sections_[place.section].LineCount())
    return nullptr;
  return &sections_[place.section].lines[place.line];
}

std::optional<CPVT_Place> VUZE_VariableText::LineBefore(const CPVT_Place& place) const {
  if (!LineAt(place) || (place.section == 0 && place.line == 0))
    return std::nullopt;
  if (place.line > 0)
    return CPVT_Place{place.section, place.line - 1};
  return CPVT_Place{place.section - 1, sections_[place.section - 1].LineCount() - 1};
}

std::optional<CPVT_Place> VUZE_VariableText::LineAfter(const CPVT_Place& place) const {
  if (!LineAt(place))
    return std::nullopt;
  for (const CPVT_Place& next : {CPVT_Place{place.section, place.line + 1}, CPVT_Place{place.section + 1, 0}}) {
    if (LineAt(next))
      return next;
  }
  return std::nullopt;
}

// The last line takes the words that were added since the layout.
CPVT_Place VUZE_VariableText::PlaceAfterWord(int section, int word) const {
  const std::vector<CPVT_LineMetrics>& lines = sections_[section].lines;
  word = std::clamp(word, CPVT_Place::kLineStart, sections_[section].WordCount() - 1);
  const auto line = std::ranges::lower_bound(lines.begin(), lines.end() - 1, word, {}, &CPVT_LineMetrics::LastWord);
  return {section, static_cast<int>(line - lines.begin()), word};
}

CPVT_Place VUZE_VariableText::LineEndPlace(const CPVT_Place& place) const {
  const CPVT_LineMetrics* line = LineAt(place);
  return line ? CPVT_Place{place.section, place.line, line->LastWord()} : place;
}

CPVT_Place VUZE_VariableText::SectionEndPlace(const CPVT_Place& place) const {
  return HasSection(place) ? PlaceAfterWord(place.section, sections_[place.section].WordCount() - 1) : place;
}

CPVT_Place VUZE_VariableText::NextPlace(const CPVT_Place& place) const {
  if (!HasSection(place))
    return place.section < 0 ? FirstPlace() : LastPlace();
  if (place >= SectionEndPlace(place))
    return place.section + 1 < SectionCount() ? CPVT_Place{place.section + 1, 0} : LastPlace();
  if (place.line < 0)
    return SectionStartPlace(place);
  const CPVT_LineMetrics& line = *LineAt(place);
  if (place.word >= line.LastWord() && place.line < SectionEndPlace(place).line)
    return {place.section, place.line + 1};
  return {place.section, place.line, std::max(place.word + 1, line.first_word)};
}

CPVT_Place VUZE_VariableText::PrevPlace(const CPVT_Place& place) const {
  if (!HasSection(place))
    return place.section < 0 ? FirstPlace() : LastPlace();
  if (place <= SectionStartPlace(place))
    return place.section > 0 ? SectionEndPlace({place.section - 1}) : FirstPlace();
  const CPVT_LineMetrics* line = LineAt(place);
  if (!line)
    return SectionEndPlace(place);
  if (place.word < line->first_word)
    return LineEndPlace({place.section, place.line - 1});
  if (place.word == line->first_word)
    return LineStartPlace(place);
  return {place.section, place.line, std::min(place.word - 1, line->LastWord())};
}

CPVT_Place VUZE_VariableText::ShiftLineStart(const CPVT_Place& place, bool backwards) const {
  if (place.word >= 0 || place.line <= 0)
    return place;
  return backwards ? PrevPlace(place) : NextPlace(place);
}

void VUZE_VariableText::NormalizePlace(CPVT_Place& place) const {
  if (HasSection(place))
    place = PlaceAfterWord(place.section, ShiftLineStart(place, true).word);
  else
    place = place.section < 0 ? FirstPlace() : LastPlace();
}

int VUZE_VariableText::PlaceToIndex(CPVT_Place place) const {
  NormalizePlace(place);
  int index = place.word + 1;
  for (int i = 0; i < place.section; ++i)
    index += sections_[i].WordCount() + 1;
  return index;
}

CPVT_Place VUZE_VariableText::IndexToPlace(int index) const {
  index = std::max(index, 0);
  for (int i = 0; i < SectionCount(); index -= sections_[i++].WordCount() + 1) {
    if (index <= sections_[i].WordCount())
      return PlaceAfterWord(i, index - 1);
  }
  return LastPlace();
}

// After the last word whose middle lies left of x.
CPVT_Place VUZE_VariableText::PlaceInLine(const CPVT_Place& line, float outside_x) const {
  const CSection& section = sections_[line.section];
  const float x = outside_x - settings_.plate.left - section.rect.left;
  const auto first = section.words.begin() + std::min(LineAt(line)->first_word, section.WordCount());
  const auto end = section.words.begin() + std::min(LineAt(line)->LastWord() + 1, section.WordCount());
  const auto next = std::partition_point(first, end, [&](const CPVT_WordInfo& word) {
    return word.x + (settings_.Measure(word).width + word.extra_space) / 2 < x;
  });
  if (next == first)
    return LineStartPlace(line);
  return {line.section, line.line, static_cast<int>(next - section.words.begin()) - 1};
}

CPVT_Place VUZE_VariableText::PlaceAtPoint(PointF point) const {
  const float y = settings_.plate.top - point.y;
  if (!IsPrepared() || y < sections_.front().rect.top - kLayoutTolerance)
    return FirstPlace();
  const auto section =
      std::ranges::partition_point(sections_, [y](const CSection& s) { return s.rect.bottom + kLayoutTolerance < y; });
  if (section == sections_.end())
    return LastPlace();
  const auto line = std::partition_point(
      section->lines.begin(), section->lines.end() - 1,
      [&](const CPVT_LineMetrics& l) { return l.y - l.descent + kLayoutTolerance < y - section->rect.top; });
  return PlaceInLine({static_cast<int>(section - sections_.begin()), static_cast<int>(line - section->lines.begin())},
                     point.x);
}

CPVT_Place VUZE_VariableText::PlaceAbove(const CPVT_Place& place, PointF point) const {
  const std::optional<CPVT_Place> line = LineBefore(place);
  return line ? PlaceInLine(*line, point.x) : place;
}

CPVT_Place VUZE_VariableText::PlaceBelow(const CPVT_Place& place, PointF point) const {
  const std::optional<CPVT_Place> line = LineAfter(place);
  return line ? PlaceInLine(*line, point.x) : place;
}
