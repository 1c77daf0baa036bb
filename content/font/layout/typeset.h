#pragma once

#include <optional>

#include "content/font/layout/text_section.h"

// Lengths that differ by less than this are equal.
inline constexpr float kLayoutTolerance = 0.0001f;

struct WordMetrics {
  float width = 0;
  float ascent = 0;
  float descent = 0;
  int font_index = kNoFontIndex;
  // Halved for a superscript or subscript.
  float font_size = 0;
};

// What applies to a whole text, unless it is rich text and a section or word has a style.
struct TextSettings {
  static constexpr int kFullScale = 100;

  CPVT_SectionStyle StyleOf(const CSection& section) const;
  CPVT_WordStyle StyleOf(const CPVT_WordInfo& word) const;
  // Without the word's extra space.
  WordMetrics Measure(const CPVT_WordInfo& word) const;
  WordMetrics MeasureFont(int font_index, float size) const;
  int DefaultFontIndex() const { return provider ? provider->DefaultFontIndex() : kNoFontIndex; }

  IPDF_VariableText_Provider* provider = nullptr;
  CQX_RectF plate;
  TextAlignment alignment = TextAlignment::Left;
  float font_size = 0;
  float line_leading = 0;
  float char_space = 0;
  int horizontal_scale = kFullScale;
  int comb_cells = 0;
  QxWChar password_char = 0;
  bool word_wrap = false;
  bool rich_text = false;
};

// Breaks one section into lines and places its words. The rectangles that it answers have their top at 0.
class CTypeset {
 public:
  CTypeset(const TextSettings& settings, CSection& section)
      : settings_(settings), section_(section), style_(settings.StyleOf(section)) {}

  CQX_RectF Layout();
  // The room that the section would take if all its words had this size. It changes nothing.
  CQX_RectF Measure(float font_size) const;

 private:
  float WidthLimit() const;
  float AlignmentOffset(float width) const;
  WordMetrics MeasureWord(int index, std::optional<float> font_size) const;
  CPVT_LineMetrics EmptyLine(std::optional<float> font_size) const;
  CPVT_LineMetrics FillLine(int first_word, std::optional<float> font_size) const;
  // Appends the lines to `lines` unless that is null.
  CQX_RectF BreakLines(std::optional<float> font_size, std::vector<CPVT_LineMetrics>* lines) const;
  CQX_RectF PlaceLines(const CQX_RectF& extent);
  CQX_RectF LayoutComb();

  const TextSettings& settings_;
  CSection& section_;
  const CPVT_SectionStyle style_;
};
