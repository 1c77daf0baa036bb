#include "content/font/layout/typeset.h"

#include <algorithm>

#include "content/font/layout/line_break.h"

namespace {

constexpr float kPerThousand = 0.001f;
constexpr float kPerCent = 0.01f;

void AddToLine(const WordMetrics& word, CPVT_LineMetrics& line) {
  ++line.word_count;
  line.width += word.width;
  line.ascent = std::max(line.ascent, word.ascent);
  line.descent = std::min(line.descent, word.descent);
}

WordMetrics MeasureStyled(const TextSettings& settings, QxWChar character, const CPVT_WordStyle& style) {
  const float size = style.script == ScriptType::Normal ? style.font_size : style.font_size / 2;
  WordMetrics metrics = settings.MeasureFont(style.font_index, size);
  const QxWChar shown = settings.password_char ? settings.password_char : character;
  const int width = settings.provider ? settings.provider->CharWidth(style.font_index, shown, style.style) : 0;
  metrics.width = (width * size * kPerThousand + style.char_space) * style.horizontal_scale * kPerCent;
  return metrics;
}

}  // namespace

CPVT_SectionStyle TextSettings::StyleOf(const CSection& section) const {
  return rich_text && section.style ? *section.style : CPVT_SectionStyle{line_leading, 0, alignment};
}

CPVT_WordStyle TextSettings::StyleOf(const CPVT_WordInfo& word) const {
  if (rich_text && word.style)
    return *word.style;
  return {.font_index = word.font_index,
          .font_size = font_size,
          .char_space = char_space,
          .horizontal_scale = horizontal_scale};
}

WordMetrics TextSettings::Measure(const CPVT_WordInfo& word) const {
  return MeasureStyled(*this, word.character, StyleOf(word));
}

WordMetrics TextSettings::MeasureFont(int font_index, float size) const {
  WordMetrics metrics = {.font_index = font_index, .font_size = size};
  if (provider) {
    metrics.ascent = provider->FontAscent(font_index) * size * kPerThousand;
    metrics.descent = provider->FontDescent(font_index) * size * kPerThousand;
  }
  return metrics;
}

CQX_RectF CTypeset::Layout() {
  section_.lines.clear();
  return settings_.comb_cells > 0 ? LayoutComb() : PlaceLines(BreakLines(std::nullopt, &section_.lines));
}

CQX_RectF CTypeset::Measure(float font_size) const {
  return BreakLines(font_size, nullptr);
}

float CTypeset::WidthLimit() const {
  return std::max(settings_.plate.Width() - style_.line_indent, 0.0f);
}

float CTypeset::AlignmentOffset(float width) const {
  if (style_.alignment == TextAlignment::Center)
    return (WidthLimit() - width) / 2;
  return style_.alignment == TextAlignment::Right ? WidthLimit() - width : 0;
}

WordMetrics CTypeset::MeasureWord(int index, std::optional<float> font_size) const {
  const CPVT_WordInfo& word = section_.words[index];
  CPVT_WordStyle style = settings_.StyleOf(word);
  if (font_size) {
    style.font_size = *font_size;
    style.script = ScriptType::Normal;
    style.char_space = settings_.char_space;
    style.horizontal_scale = settings_.horizontal_scale;
  }
  return MeasureStyled(settings_, word.character, style);
}

CPVT_LineMetrics CTypeset::EmptyLine(std::optional<float> font_size) const {
  const std::optional<CPVT_WordStyle>& style = section_.word_style;
  const WordMetrics font =
      settings_.rich_text && style
          ? settings_.MeasureFont(style->font_index, font_size.value_or(style->font_size))
          : settings_.MeasureFont(settings_.DefaultFontIndex(), font_size.value_or(settings_.font_size));
  return {.ascent = font.ascent, .descent = font.descent};
}

// A line takes at least one word, however wide that is.
CPVT_LineMetrics CTypeset::FillLine(int first_word, std::optional<float> font_size) const {
  const float limit = settings_.word_wrap ? WidthLimit() : 0;
  CPVT_LineMetrics line = {.first_word = first_word};
  std::optional<CPVT_LineMetrics> up_to_last_break;
  bool after_opening = false;
  for (int i = first_word; i < section_.WordCount(); ++i) {
    const QxWChar character = section_.words[i].character;
    const bool opens = PVT_IsOpenPunct(character);
    if (!after_opening && i > first_word && (opens || PVT_CanBreakBetween(section_.words[i - 1].character, character)))
      up_to_last_break = line;
    after_opening = opens || (after_opening && PVT_IsSpace(character));

    const WordMetrics word = MeasureWord(i, font_size);
    if (limit > 0 && i > first_word && line.width + word.width > limit)
      return up_to_last_break.value_or(line);
    AddToLine(word, line);
  }
  return line;
}

CQX_RectF CTypeset::BreakLines(std::optional<float> font_size, std::vector<CPVT_LineMetrics>* lines) const {
  CQX_RectF extent;
  int next_word = 0;
  do {
    const CPVT_LineMetrics line = section_.words.empty() ? EmptyLine(font_size) : FillLine(next_word, font_size);
    if (lines)
      lines->push_back(line);
    extent.right = std::max(extent.right, line.width);
    extent.bottom += style_.line_leading + line.ascent - line.descent;
    next_word += line.word_count;
  } while (next_word < section_.WordCount());
  return extent;
}

CQX_RectF CTypeset::PlaceLines(const CQX_RectF& extent) {
  const float left = AlignmentOffset(extent.Width());
  float y = 0;
  for (CPVT_LineMetrics& line : section_.lines) {
    line.x = AlignmentOffset(line.width) + style_.line_indent - left;
    line.y = y + style_.line_leading + line.ascent;
    float x = line.x;
    for (int i = line.first_word; i <= line.LastWord(); ++i) {
      CPVT_WordInfo& word = section_.words[i];
      const WordMetrics metrics = settings_.Measure(word);
      const ScriptType script = settings_.StyleOf(word).script;
      word.x = x;
      word.y = line.y;
      if (script != ScriptType::Normal)
        word.y -= script == ScriptType::Superscript ? metrics.ascent : metrics.descent;
      word.extra_space = 0;
      x += metrics.width;
    }
    y = line.y - line.descent;
  }
  return {left, left + extent.Width(), extent.bottom, 0};
}

CQX_RectF CTypeset::LayoutComb() {
  const float cell_width = settings_.plate.Width() / settings_.comb_cells;
  const int free_cells = settings_.comb_cells - section_.WordCount();
  int cell = style_.alignment == TextAlignment::Right ? free_cells : 0;
  if (style_.alignment == TextAlignment::Center)
    cell = free_cells / 2;

  const WordMetrics font = settings_.MeasureFont(settings_.DefaultFontIndex(), settings_.font_size);
  CPVT_LineMetrics line = {.y = style_.line_leading + font.ascent};
  float end = 0;
  for (int i = 0; i < section_.WordCount(); ++i, ++cell) {
    CPVT_WordInfo& word = section_.words[i];
    const WordMetrics metrics = settings_.Measure(word);
    word.x = (cell + 0.5f) * cell_width - metrics.width / 2;
    word.y = line.y;
    word.extra_space = 0;
    if (i > 0)
      section_.words[i - 1].extra_space = std::max(word.x - end, 0.0f);
    end = word.x + metrics.width;
    AddToLine(metrics, line);
  }
  line.x = section_.words.empty() ? 0 : section_.words.front().x;
  line.width = end - line.x;
  section_.lines.push_back(line);
  return {0, end, line.y - line.descent, 0};
}
